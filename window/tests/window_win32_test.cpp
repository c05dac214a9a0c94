// The window on the platform's own controls, driven by the messages the
// controls themselves answer, over the fake address table.
#include <Main.h>
#include <fake_platform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "window_driver.h"

namespace {

// The program's application object, made in main(): the host of every form here.
TApplication* application = nullptr;

// Every block above this size is refused, on cue, as on a host whose memory
// has run out for anything but small requests.
std::atomic<std::size_t> refuseAbove{SIZE_MAX};

}  // namespace

// From the process heap, as the C library's own would be; the program links
// its C++ library statically, so every new and delete comes here.
void* operator new(std::size_t size) {
  void* block = size > refuseAbove.load(std::memory_order_relaxed) ? nullptr : HeapAlloc(GetProcessHeap(), 0, size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void operator delete(void* block) noexcept {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

struct ClassSearch {
  const wchar_t* className;
  HWND found;
};

// Enumeration callbacks are CALLBACK (stdcall on 32-bit x86), which no
// lambda converts to: they are functions of their own.
BOOL CALLBACK FindChildOfClass(HWND child, LPARAM context) {
  auto& wanted = *reinterpret_cast<ClassSearch*>(context);
  wchar_t name[32];
  if (GetClassNameW(child, name, 32) > 0 && _wcsicmp(name, wanted.className) == 0) {
    wanted.found = child;
    return FALSE;
  }
  return TRUE;
}

HWND ChildOfClass(HWND parent, const wchar_t* className) {
  ClassSearch search{className, nullptr};
  EnumChildWindows(parent, FindChildOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT BoundsInParent(HWND window) {
  RECT bounds;
  GetWindowRect(window, &bounds);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// The font a control draws with, as it was asked for.
LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// For messages: the ASCII of the text, which is all these tests compare.
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

std::wstring Rect(const RECT& r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) + L"x" +
         std::to_wstring(r.bottom - r.top);
}

// The edit control's own text, through WM_GETTEXT, lines joined by "\n".
std::string TextOf(HWND memo) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(SendMessageW(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  std::string narrow;
  for (wchar_t c : text)
    if (c != L'\r') narrow += static_cast<char>(c);
  return narrow;
}

// Keys go through the dialog manager, as the toolkit's message loop sends them.
void SendKey(HWND window, HWND to, WPARAM key) {
  MSG message{to, WM_KEYDOWN, key, 0, 0, {}};
  if (!IsDialogMessageW(window, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Shift held, as the dialog manager reads it, while it lives.
class ShiftHeld {
 public:
  ShiftHeld() { SetShift(0x80); }
  ~ShiftHeld() { SetShift(0); }
  ShiftHeld(const ShiftHeld&) = delete;
  ShiftHeld& operator=(const ShiftHeld&) = delete;

 private:
  static void SetShift(BYTE state) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = state;
    SetKeyboardState(keys);
  }
};

Bounds BoundsOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

template <typename Action>
std::wstring ErrorBoxTextsShownBy(Action action);

// The shared behaviours' driver: the messages the controls themselves answer.
class Win32Driver final : public WindowDriver {
 public:
  Win32Driver() : window_(FindWindowW(L"FormkitWindow", L"Form1")) {
    panel_ = ChildOfClass(window_, L"FormkitPanel");
    button_ = ChildOfClass(window_, L"BUTTON");
    memo_ = ChildOfClass(window_, L"EDIT");
    EXPECT_TRUE(window_ && panel_ && button_ && memo_);
  }

  void Click() override { SendMessageW(button_, BM_CLICK, 0, 0); }
  void Press(Key key) override {
    HWND focused = GetFocus();
    switch (key) {
      case Key::Space:
        SendMessageW(focused, WM_KEYDOWN, VK_SPACE, 0);
        SendMessageW(focused, WM_KEYUP, VK_SPACE, 0);
        break;
      case Key::Tab:
        SendKey(window_, focused, VK_TAB);
        break;
      case Key::BackTab: {
        const ShiftHeld shift;
        SendKey(window_, focused, VK_TAB);
        break;
      }
    }
  }
  void Type(const std::string& text) override {
    for (char c : text) SendMessageW(memo_, WM_CHAR, static_cast<WPARAM>(c), 0);
  }
  std::string MemoText() override { return TextOf(memo_); }
  Focus Focused() override {
    HWND focused = GetFocus();
    return focused == button_ ? Focus::Button : focused == memo_ ? Focus::Memo : Focus::Elsewhere;
  }
  void ResizeClient(int width, int height) override {
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Bounds ClientBounds() override {
    RECT client;
    GetClientRect(window_, &client);
    return BoundsOf(client);
  }
  Bounds PanelBounds() override { return BoundsOf(BoundsInParent(panel_)); }
  Bounds ButtonBounds() override { return BoundsOf(BoundsInParent(button_)); }
  Bounds MemoBounds() override { return BoundsOf(BoundsInParent(memo_)); }
  int MemoFontPixels() override { return -FontOf(memo_).lfHeight; }
  std::string ErrorBoxShownBy(const std::function<void()>& action) override {
    return Narrow(ErrorBoxTextsShownBy(action));
  }
  bool WaitCursorShown() override { return GetCursor() == LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)); }

 private:
  HWND window_, panel_ = nullptr, button_ = nullptr, memo_ = nullptr;
};

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    fake_platform::Play({.rows = kRows});
    form_ = std::make_unique<TForm1>(application);
    form_->Show();
    window_ = FindWindowW(L"FormkitWindow", L"Form1");
    ASSERT_NE(window_, nullptr);
    panel_ = ChildOfClass(window_, L"FormkitPanel");
    button_ = ChildOfClass(window_, L"BUTTON");
    memo_ = ChildOfClass(window_, L"EDIT");
    ASSERT_TRUE(panel_ && button_ && memo_);
  }

  std::string MemoText() const { return TextOf(memo_); }
  void Press() const { SendMessageW(button_, BM_CLICK, 0, 0); }

  std::unique_ptr<TForm1> form_;
  HWND window_ = nullptr, panel_ = nullptr, button_ = nullptr, memo_ = nullptr;
};

TEST_F(MainWindow, ComesUpAtItsStoredPlaceWithAMemoThatWrapsAndHasNoLimit) {
  RECT outer;
  GetWindowRect(window_, &outer);
  EXPECT_EQ(outer.left, 214);
  EXPECT_EQ(outer.top, 103);
  const auto style = GetWindowLongPtrW(memo_, GWL_STYLE);
  EXPECT_TRUE((style & WS_VSCROLL) && (style & ES_MULTILINE) && (style & ES_WANTRETURN));
  EXPECT_FALSE((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL)) << "either would stop long lines wrapping";
  EXPECT_GT(static_cast<ULONG_PTR>(SendMessageW(memo_, EM_GETLIMITTEXT, 0, 0)), 0x8000u) << "the text limit is lifted";
}

TEST_F(MainWindow, TabGoesFromTheButtonToTheMemoAndBackLeavingTheCaretWhereItWas) {
  SendMessageW(memo_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
  SendMessageW(memo_, EM_SETSEL, 2, 2);
  SendKey(window_, button_, VK_TAB);
  ASSERT_EQ(GetFocus(), memo_);
  DWORD start = 0, end = 0;
  SendMessageW(memo_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u) << "tabbing in selects nothing";
  EXPECT_EQ(end, 2u) << "tabbing in selects nothing";
  SendKey(window_, memo_, VK_TAB);
  EXPECT_EQ(GetFocus(), button_) << "Tab leaves the memo";
  EXPECT_EQ(MemoText(), "typed") << "and inserts nothing";
}

TEST_F(MainWindow, ThePanelRedrawsItsWholeStripWhenItsWidthChanges) {
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT outer{0, 0, 600, 500};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT stale{};
  GetUpdateRect(panel_, &stale, FALSE);
  EXPECT_EQ(Rect(stale), L"0,0 600x41") << "the caption moved to the new centre";
}

// An error inside a window procedure, here the panel's painting of a caption
// too long for the memory left, is shown and goes no further than the
// procedure; the panel paints again once there is room, and the program goes on.
TEST_F(MainWindow, APaintThatFindsNoRoomIsShownAndTheWindowGoesOn) {
  form_->Panel1->Caption = std::string(2 << 20, 'x');  // four megabytes as UTF-16
  const std::wstring shown = ErrorBoxTextsShownBy([&] {
    refuseAbove = 1 << 20;
    RedrawWindow(panel_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    refuseAbove = SIZE_MAX;
  });
  EXPECT_NE(shown.find(L"bad_alloc"), std::wstring::npos) << Narrow(shown);
  form_->Panel1->Caption = "Panel1";
  RedrawWindow(panel_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT stale{};
  EXPECT_FALSE(GetUpdateRect(panel_, &stale, FALSE)) << "the panel painted";
  form_->Button1->Click();
  EXPECT_NE(MemoText(), "") << "the program goes on: a press still lists";
}

// The memo's font draws every character of the listing, not the missing-glyph
// box, and its six labels are of one width, so that the values stand in one
// column. tools/test runs this in a prefix with the stored face and in one
// without it, where the mapper's own stand-in may have no Latin glyphs.
TEST_F(MainWindow, TheFontDrawsTheListingInOneColumnWithOrWithoutTheStoredFace) {
  const LOGFONTW font = FontOf(memo_);
  EXPECT_EQ(font.lfHeight, -13);
  EXPECT_EQ(font.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, reinterpret_cast<HFONT>(SendMessageW(memo_, WM_GETFONT, 0, 0)));
  const std::wstring listing = L"0123456789ABCDEFabcdefghijklmnopqrstuvwxyzMIB_PRYDNCOSLTEx. |";
  std::vector<WORD> glyphs(listing.size());
  EXPECT_EQ(GetGlyphIndicesW(screen, listing.c_str(), static_cast<int>(listing.size()), glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS),
            listing.size());
  for (std::size_t i = 0; i < listing.size(); ++i)
    EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for '" << static_cast<char>(listing[i]) << "'";
  std::vector<LONG> widths;
  for (const wchar_t* label :
       {L"dwIndex     ", L"dwAddr      ", L"dwMask      ", L"dwBCastAddr ", L"dwReasmSize ", L"dwType      "}) {
    SIZE size{};
    GetTextExtentPoint32W(screen, label, 12, &size);
    widths.push_back(size.cx);
  }
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(std::count(widths.begin(), widths.end(), widths.front()), 6)
      << "the six labels measure " << widths[0] << ", " << widths[1] << ", " << widths[2] << ", " << widths[3] << ", "
      << widths[4] << " and " << widths[5] << " px in " << Narrow(face);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// After another window was active, and after a minimize and a restore, the
// button has the focus again, and the keyboard presses it.
TEST_F(MainWindow, TheFocusComesBackToTheButtonWhenTheWindowDoes) {
  HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SetActiveWindow(other);
  PumpMessages();
  EXPECT_NE(GetFocus(), button_);
  SetActiveWindow(window_);
  PumpMessages();
  EXPECT_EQ(GetFocus(), button_) << "after another window was active";
  DestroyWindow(other);

  SendKey(window_, button_, VK_TAB);
  ASSERT_EQ(GetFocus(), memo_);
  SendMessageW(window_, WM_SYSCOMMAND, SC_MINIMIZE, 0);  // as the title bar's button does
  PumpMessages();
  SendMessageW(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
  PumpMessages();
  EXPECT_EQ(GetFocus(), memo_) << "after a minimize and a restore: the control that had it";
  SendKey(window_, memo_, VK_TAB);
  ASSERT_EQ(GetFocus(), button_);

  SetFocus(window_);  // the frame given the focus, taken from the button
  EXPECT_EQ(GetFocus(), button_);
  SendMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(GetFocus(), WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(MemoText(), ListingText());
}

BOOL CALLBACK AddStaticText(HWND child, LPARAM context) {
  wchar_t name[16], text[256];
  if (GetClassNameW(child, name, 16) > 0 && _wcsicmp(name, L"STATIC") == 0 && GetWindowTextW(child, text, 256))
    *reinterpret_cast<std::wstring*>(context) += std::wstring(text) + L"|";
  return TRUE;
}

// The texts of a window's static controls, joined by "|".
std::wstring StaticTexts(HWND window) {
  std::wstring texts;
  EnumChildWindows(window, AddStaticText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// The texts of the error box that `action` shows. The box is modal: another
// thread reads it and presses OK.
template <typename Action>
std::wstring ErrorBoxTextsShownBy(Action action) {
  std::wstring shown;
  std::thread reader([&shown] {
    for (int attempt = 0; attempt < 200; ++attempt, Sleep(50)) {
      // The box exists a moment before its text does: wait for both.
      HWND box = FindWindowW(L"#32770", nullptr);
      if (box == nullptr || !IsWindowVisible(box) || StaticTexts(box).empty()) continue;
      shown = StaticTexts(box);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return;
    }
  });
  action();
  reader.join();
  return shown;
}

// A window program started from Explorer or a shortcut has no standard
// streams: what it answers on its command line shows in a box, a refused
// argument too. With a stream to write on, nothing is shown.
TEST(CommandLine, WithoutAStandardStreamTheAnswerShowsInABox) {
  EXPECT_FALSE(formkit::ShowWithoutStandardStream("ipaddrtable 0.1.0\n", false, "ipaddrtable"))
      << "the test has standard output";
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const bool isError = which == STD_ERROR_HANDLE;
    HANDLE stream = GetStdHandle(which);
    SetStdHandle(which, nullptr);
    bool shown = false;
    const std::wstring text = ErrorBoxTextsShownBy([&] {
      shown = formkit::ShowWithoutStandardStream(
          isError ? "usage: ipaddrtable [--version | --help]\n" : "ipaddrtable 0.1.0\n", isError, "ipaddrtable");
    });
    SetStdHandle(which, stream);
    EXPECT_TRUE(shown);
    EXPECT_NE(text.find(isError ? L"usage: ipaddrtable" : L"ipaddrtable 0.1.0"), std::wstring::npos)
        << "the box said: " << Narrow(text);
  }
}

// Moved to a monitor of another density, the window takes the rectangle
// Windows suggests and its controls follow the density rule; moved back,
// they are as they were.
TEST_F(MainWindow, OnAMonitorOfAnotherDensityTheControlsFollowTheDensityRule) {
  const auto moveTo = [this](int dpi, RECT suggested) {
    SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  const auto memoFontHeight = [this] { return FontOf(memo_).lfHeight; };
  RECT before;
  GetWindowRect(window_, &before);
  RECT larger{100, 80, 100 + 600, 80 + 700};
  moveTo(144, larger);
  RECT outer, client;
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &client);
  EXPECT_EQ(Rect(outer), Rect(larger)) << "the suggested rectangle";
  EXPECT_EQ(memoFontHeight(), -20);
  EXPECT_EQ(FontOf(memo_).lfCharSet, SHIFTJIS_CHARSET) << "the stored face, in its character set";
  EXPECT_EQ(Rect(BoundsInParent(button_)), L"12,12 115x38");
  EXPECT_EQ(Rect(BoundsInParent(panel_)), L"0,0 " + std::to_wstring(client.right) + L"x63");
  EXPECT_EQ(Rect(BoundsInParent(memo_)),
            L"0,63 " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom - 63));

  moveTo(96, before);
  EXPECT_EQ(memoFontHeight(), -13);
  EXPECT_EQ(Rect(BoundsInParent(button_)), L"8,8 75x25");
  EXPECT_EQ(Rect(BoundsInParent(memo_)), L"0,41 358x381");
  Press();
  EXPECT_EQ(MemoText(), ListingText());
}

// The programs' manifest, which this test program carries too, as Windows
// reads it before the program runs, and what it changes.
TEST(Manifest, AsksForCommonControls6AndPerMonitorDensityAndRunsAsInvoker) {
  HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(resource, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                             SizeofResource(nullptr, resource));
  for (const char* wanted :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "PerMonitorV2", "level=\"asInvoker\"",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"})
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
  TForm1 form(application);
  form.Show();
  EXPECT_NE(GetModuleHandleW(L"comctl32.dll"), nullptr) << "the button and the memo are the common controls'";
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE)
      << "aware of each monitor's density";
}

}  // namespace

std::unique_ptr<WindowDriver> DriverFor(TForm1&) { return std::make_unique<Win32Driver>(); }

TApplication& TheApplication() { return *application; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TApplication running;
  running.Initialize();
  application = &running;
  const int result = RUN_ALL_TESTS();
  return result;
}
