// The form toolkit drawn with the Windows API's own controls.
#include <windows.h>

#include <formkit.h>

#include "native_toolkit.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace formkit {
namespace {

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// A modal box that names what went wrong; the text as it stands where there
// is no memory to widen it.
void ShowErrorBox(const char* message) noexcept {
  try {
    MessageBoxW(GetActiveWindow(), Wide(message).c_str(), L"Error", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxA(GetActiveWindow(), message, "Error", MB_OK | MB_ICONERROR);
  }
}

// No exception may leave a window procedure: the system's frames it would
// unwind through are not built for it. Each procedure runs its body through
// here; an error is shown, and the message counts as handled.
template <typename Body>
LRESULT AtTheSystemsCall(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    ShowErrorBox("An error of an unknown kind occurred.");
  }
  return 0;
}

// 0x00BBGGRR is the platform's own COLORREF; system colours go by index.
COLORREF ColorOf(TColor color) {
  if ((color & clSystemColor) == clSystemColor) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

// Whether `font` has a glyph for every printable ASCII character, which is
// all that the listing and the captions use, rather than the missing-glyph box.
bool DrawsAscii(HFONT font) {
  constexpr int kCount = 0x7F - 0x20;
  wchar_t text[kCount];
  for (int i = 0; i < kCount; ++i) text[i] = static_cast<wchar_t>(0x20 + i);
  WORD glyphs[kCount];
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, font);
  const DWORD found = GetGlyphIndicesW(screen, text, kCount, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return found == kCount && std::find(glyphs, glyphs + kCount, WORD{0xFFFF}) == glyphs + kCount;
}

HFONT FontOf(const TFont& font) {
  LOGFONTW logical{};
  logical.lfHeight = font.Height;
  logical.lfCharSet = font.Charset;
  logical.lfWeight = (font.Style & fontBold) ? FW_BOLD : FW_NORMAL;
  logical.lfItalic = (font.Style & fontItalic) != 0;
  logical.lfUnderline = (font.Style & fontUnderline) != 0;
  logical.lfStrikeOut = (font.Style & fontStrikeOut) != 0;
  // Where the face is missing, the mapper's stand-in keeps the listing's
  // columns: a fixed-pitch face, never a proportional one.
  logical.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  const std::wstring face = Wide(font.Name);
  wcsncpy(logical.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT stored = CreateFontIndirectW(&logical);
  if (DrawsAscii(stored)) return stored;
  // The stand-in for a missing face may draw boxes for the letters (a face
  // of the character set with no Latin glyphs): then the fixed-pitch face the
  // mapper picks by itself, of the same height and character set, and
  // failing that of any character set.
  logical.lfFaceName[0] = L'\0';
  for (const BYTE charset : {font.Charset, static_cast<BYTE>(DEFAULT_CHARSET)}) {
    logical.lfCharSet = charset;
    HFONT standIn = CreateFontIndirectW(&logical);
    if (DrawsAscii(standIn)) {
      DeleteObject(stored);
      return standIn;
    }
    DeleteObject(standIn);
  }
  return stored;
}

constexpr wchar_t kFormClass[] = L"FormkitWindow";
constexpr wchar_t kPanelClass[] = L"FormkitPanel";

TControl* ControlOf(HWND window) { return reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

class HwndHolder {
 public:
  virtual ~HwndHolder() = default;
  virtual HWND hwnd() const = 0;
};

HWND HwndOf(NativeControl& native) { return dynamic_cast<HwndHolder&>(native).hwnd(); }

// A native control that owns its window and the font it draws with. Children go before
// their parents, so a window is never destroyed twice.
template <typename Base>
class OwnedWindow : public Base, public HwndHolder {
 public:
  OwnedWindow(HWND window, TControl& control) : window_(window), font_(FontOf(control.EffectiveFont())) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  ~OwnedWindow() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    DeleteObject(font_);
  }
  void SetBounds(const TRect& r) override { MoveWindow(window_, r.Left, r.Top, r.Width, r.Height, TRUE); }
  void SetFont(const TFont& font) override {
    HFONT previous = std::exchange(font_, FontOf(font));
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    DeleteObject(previous);
  }
  HWND hwnd() const override { return window_; }

 private:
  HWND window_;
  HFONT font_;
};

// Buttons tell their parent, which may be a panel or the form, of a press.
bool ForwardCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED || lParam == 0) return false;
  if (auto* button = dynamic_cast<TButton*>(ControlOf(reinterpret_cast<HWND>(lParam)))) button->Click();
  return true;
}

// Posted to the thread when a form's window is destroyed, with the form: the
// event loop that runs it as the main form ends then.
constexpr UINT kFormDestroyed = WM_APP + 1;

// As a dialog does: the control that had the focus when the window was
// deactivated gets it back when the window is active again, or, before any
// had it, the first control in tab order. Without this the frame itself
// keeps the focus, and the keyboard presses nothing until Tab.
void RememberFocus(HWND window) {
  HWND focused = GetFocus();
  if (focused != nullptr && IsChild(window, focused)) SetPropW(window, L"focus", focused);
}

void RestoreFocus(HWND window) {
  auto* remembered = static_cast<HWND>(GetPropW(window, L"focus"));
  if (remembered == nullptr || !IsWindow(remembered) || !IsChild(window, remembered))
    remembered = GetNextDlgTabItem(window, nullptr, FALSE);
  if (remembered != nullptr) SetFocus(remembered);
}

LRESULT FormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = static_cast<TForm*>(ControlOf(window));
  switch (message) {
    case WM_SIZE:
      if (form != nullptr && wParam != SIZE_MINIMIZED) form->ClientResized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_COMMAND:
      if (ForwardCommand(wParam, lParam)) return 0;
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        RememberFocus(window);
      else if (HIWORD(wParam) == 0)  // not while minimized
        RestoreFocus(window);
      return 0;
    case WM_SETFOCUS:
      // Taken from one of the form's own controls, the focus goes back to it.
      if (auto* lost = reinterpret_cast<HWND>(wParam); lost != nullptr && IsChild(window, lost))
        SetPropW(window, L"focus", lost);
      RestoreFocus(window);
      return 0;
    case WM_DPICHANGED:
      // The window moved to a monitor of another density: the controls follow
      // the density rule, and the window takes the place Windows suggests.
      if (form != nullptr) {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        form->MoveToDensity(HIWORD(wParam));
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_SYSCOMMAND:
      // Minimizing may take the focus from the control before the window
      // hears that it is no longer active.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) RememberFocus(window);
      break;
    case WM_DESTROY:
      if (form != nullptr) PostMessageW(nullptr, kFormDestroyed, 0, reinterpret_cast<LPARAM>(form));
      return 0;
    case WM_NCDESTROY:  // a window's last message: its properties go with it
      RemovePropW(window, L"focus");
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return AtTheSystemsCall([&] { return FormMessage(window, message, wParam, lParam); });
}

// Between BeginPaint and EndPaint, however the painting ends.
class Painting {
 public:
  explicit Painting(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~Painting() { EndPaint(window_, &paint_); }
  Painting(const Painting&) = delete;
  Painting& operator=(const Painting&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

LRESULT PanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* panel = dynamic_cast<TPanel*>(ControlOf(window));
  switch (message) {
    case WM_COMMAND:
      if (ForwardCommand(wParam, lParam)) return 0;
      break;
    case WM_PAINT: {
      const Painting painting(window);
      HDC dc = painting.dc();
      RECT area;
      GetClientRect(window, &area);
      if (panel != nullptr) {
        const std::wstring caption = Wide(panel->Caption);
        HBRUSH brush = CreateSolidBrush(ColorOf(panel->Color));
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        if (panel->BevelOuter != bvNone)
          DrawEdge(dc, &area, panel->BevelOuter == bvRaised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ColorOf(panel->EffectiveFont().Color));
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, previous);
      }
      return 0;
    }
    case WM_SETFONT:
      SetPropW(window, L"font", reinterpret_cast<HANDLE>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetPropW(window, L"font"));
    case WM_NCDESTROY:  // a window's last message: its properties go with it
      RemovePropW(window, L"font");
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return AtTheSystemsCall([&] { return PanelMessage(window, message, wParam, lParam); });
}

// Minimized or maximized when whoever started the program asked for it (a
// shortcut set to run maximized, start /min).
int StartupShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

class Win32Window final : public OwnedWindow<NativeWindow> {
 public:
  Win32Window(HWND window, TForm& form, int showState) : OwnedWindow(window, form), showState_(showState) {}

  void SetBounds(const TRect&) override {}  // a form's own size follows its client area

  // The dialog manager tabs through siblings in their z-order.
  void SetTabChain(const std::vector<NativeControl*>& chain) override {
    chain_.clear();
    for (NativeControl* native : chain) {
      chain_.push_back(HwndOf(*native));
      SetWindowPos(chain_.back(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }

  void Show() override {
    ShowWindow(hwnd(), showState_);
    UpdateWindow(hwnd());
    if (!chain_.empty()) SetFocus(chain_.front());
  }

 private:
  int showState_;
  std::vector<HWND> chain_;
};

// A multi-line edit control asks the dialog manager for every key, Tab
// included, so Tab could not leave it, and for its text to be selected
// whenever the focus tabs in. Here Tab moves the focus on, the caret stays
// where it was, and Ctrl+A selects all, as in the memo elsewhere.
LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, L"edit"));
  constexpr WPARAM kControlA = 1;  // the character that Ctrl+A types
  if (message == WM_CHAR && wParam == kControlA) {
    SendMessageW(window, EM_SETSEL, 0, -1);
    return 0;
  }
  if (message == WM_NCDESTROY) RemovePropW(window, L"edit");  // a window's last message
  if (message != WM_GETDLGCODE) return CallWindowProcW(original, window, message, wParam, lParam);
  LRESULT code = CallWindowProcW(original, window, message, wParam, lParam) & ~(DLGC_WANTTAB | DLGC_HASSETSEL);
  const auto* key = reinterpret_cast<const MSG*>(lParam);
  if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) code &= ~DLGC_WANTALLKEYS;
  return code;
}

class Win32Memo final : public OwnedWindow<NativeMemo> {
 public:
  Win32Memo(HWND window, TMemo& memo) : OwnedWindow(window, memo) {
    SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // the platform's default stops near 32 KB
    SetPropW(window, L"edit", reinterpret_cast<HANDLE>(GetWindowLongPtrW(window, GWLP_WNDPROC)));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MemoProc));
  }

  // One replacement of the empty selection at the end, for all the lines;
  // the control keeps no step to undo for it.
  void AppendLines(std::span<const std::string> pieces, bool) override {
    std::wstring text;
    const int length = GetWindowTextLengthW(hwnd());
    for (const std::string& piece : pieces) {
      if (length > 0 || &piece != pieces.data()) text += L"\r\n";
      for (wchar_t c : Wide(piece)) {
        if (c == L'\n') text += L'\r';
        text += c;
      }
    }
    SendMessageW(hwnd(), EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    SendMessageW(hwnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(hwnd(), EM_SCROLLCARET, 0, 0);
  }

  std::string Text() const override {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()))));
    std::erase(text, L'\r');
    return Utf8(text);
  }
};

// A push button, not any control of the BUTTON class (a check box is one too).
bool IsPushButton(HWND window) {
  wchar_t name[16];
  if (GetClassNameW(window, name, 16) == 0 || _wcsicmp(name, L"BUTTON") != 0) return false;
  const auto type = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

HWND Child(const wchar_t* windowClass, const std::wstring& text, DWORD style, DWORD extended, const TControl& control,
           NativeControl& parent) {
  return CreateWindowExW(extended, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, control.Left, control.Top,
                         control.Width, control.Height, HwndOf(parent), nullptr, GetModuleHandleW(nullptr), nullptr);
}

class Win32Toolkit final : public NativeToolkit {
 public:
  Win32Toolkit() {
    // The programs' manifest makes the process aware of each monitor's
    // density: the toolkit scales forms for it itself.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProc;
    form.hInstance = instance;
    form.hIcon = LoadIconW(instance, L"MAINICON");
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    WNDCLASSEXW panel = form;
    panel.style = CS_HREDRAW | CS_VREDRAW;  // the caption is centred: a new size moves it
    panel.lpfnWndProc = PanelProc;
    panel.hIcon = nullptr;
    panel.lpszClassName = kPanelClass;
    if (!RegisterClassExW(&form) || !RegisterClassExW(&panel))
      throw std::runtime_error("cannot register the toolkit's window classes");
  }

  ~Win32Toolkit() override {
    UnregisterClassW(kFormClass, GetModuleHandleW(nullptr));
    UnregisterClassW(kPanelClass, GetModuleHandleW(nullptr));
  }

  int PixelsPerInch() const override {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
  }

  std::unique_ptr<NativeWindow> CreateFormWindow(TForm& form) override {
    constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    constexpr DWORD kExtended = WS_EX_CONTROLPARENT;
    RECT outer{0, 0, form.ClientWidth, form.ClientHeight};
    AdjustWindowRectEx(&outer, kStyle, FALSE, kExtended);
    HWND window = CreateWindowExW(kExtended, kFormClass, Wide(form.Caption).c_str(), kStyle, form.Left, form.Top,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), &form);
    if (window == nullptr) throw std::runtime_error("cannot create the window of " + form.Name);
    mainWindow_ = mainWindow_ != nullptr ? mainWindow_ : window;
    // What whoever started the program asked for is for its first window only.
    return std::make_unique<Win32Window>(window, form, std::exchange(nextShowState_, SW_SHOW));
  }

  std::unique_ptr<NativeControl> CreatePanel(TPanel& panel, NativeControl& parent) override {
    HWND window = Child(kPanelClass, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, panel, parent);
    return std::make_unique<OwnedWindow<NativeControl>>(window, panel);
  }

  std::unique_ptr<NativeControl> CreateButton(TButton& button, NativeControl& parent) override {
    HWND window = Child(L"BUTTON", Wide(button.Caption), WS_TABSTOP | BS_PUSHBUTTON, 0, button, parent);
    return std::make_unique<OwnedWindow<NativeControl>>(window, button);
  }

  std::unique_ptr<NativeMemo> CreateMemo(TMemo& memo, NativeControl& parent) override {
    // The memo wraps long lines at its width, and an edit control with a
    // horizontal scroll bar never wraps: only the vertical bar is honoured.
    DWORD style = WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    if (memo.ScrollBars == ssVertical || memo.ScrollBars == ssBoth) style |= WS_VSCROLL;
    HWND window = Child(L"EDIT", L"", style, WS_EX_CLIENTEDGE, memo, parent);
    return std::make_unique<Win32Memo>(window, memo);
  }

  // The dialog manager gives the window Tab, Shift+Tab, and Space on a
  // focused button; Enter on one is ours to pass on, as outside a dialog the
  // manager would send it to a default button the window does not have.
  void Run(TForm& main) override {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.hwnd == nullptr && message.message == kFormDestroyed) {
        if (message.lParam == reinterpret_cast<LPARAM>(&main)) break;
        continue;
      }
      if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && IsPushButton(message.hwnd)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        continue;
      }
      if (mainWindow_ != nullptr && IsDialogMessageW(mainWindow_, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void ShowException(const char* message) override { ShowErrorBox(message); }

  // The window takes no WM_SETCURSOR while a handler runs, so the wait
  // cursor stays until the handler is done and the window's own comes back.
  // Handlers nest when one's modal box runs events: the outermost decides.
  void ShowBusy(bool busy) override {
    if (busy && busyDepth_++ == 0)
      cursorBeforeBusy_ = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    if (!busy && --busyDepth_ == 0) SetCursor(cursorBeforeBusy_);
  }

 private:
  HWND mainWindow_ = nullptr;
  int nextShowState_ = StartupShowState();
  HCURSOR cursorBeforeBusy_ = nullptr;
  int busyDepth_ = 0;
};

}  // namespace

std::unique_ptr<NativeToolkit> StartNativeToolkit() { return std::make_unique<Win32Toolkit>(); }

bool ShowWithoutStandardStream(std::string_view text, bool isError, const char* title) {
  HANDLE stream = GetStdHandle(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (stream != nullptr && stream != INVALID_HANDLE_VALUE && GetFileType(stream) != FILE_TYPE_UNKNOWN) return false;
  // A window program started from a console has none of its own: it writes on that one.
  if (AttachConsole(ATTACH_PARENT_PROCESS) && std::freopen("CONOUT$", "w", isError ? stderr : stdout) != nullptr)
    return false;
  const UINT icon = isError ? MB_ICONWARNING : MB_ICONINFORMATION;
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), MB_OK | icon);
  return true;
}

}  // namespace formkit
