#include <ListIpAddrTable.h>
#include <Main.h>
#include <fake_platform.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "error_box.h"
#include "offscreen_main.h"
#include "window_driver.h"

namespace {

// The program's application object, made in main(): the host of every form here.
TApplication* application = nullptr;

MIB_IPADDRROW Row(DWORD index, const char* address, WORD type) {
  in_addr parsed{};
  inet_pton(AF_INET, address, &parsed);
  return MIB_IPADDRROW{parsed.s_addr, index, 0x00FFFFFF, 0xFF02000C, 65535, 0, type};
}

template <typename W>
W* FindIn(const TForm1& form) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowTitle() == QString::fromStdString(form.Caption))
      if (auto* found = top->findChild<W*>()) return found;
  return nullptr;
}

Bounds BoundsOf(const QWidget& widget) {
  const QRect r = widget.geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

// The shared behaviours' driver: Qt's own input events, through QTest.
class QtDriver final : public WindowDriver {
 public:
  explicit QtDriver(const TForm1& form)
      : button_(FindIn<QPushButton>(form)), memo_(FindIn<QPlainTextEdit>(form)), window_(button_->window()) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
  }

  void Click() override { QTest::mouseClick(button_, Qt::LeftButton); }
  void Press(Key key) override {
    QWidget* focused = QApplication::focusWidget();
    switch (key) {
      case Key::Space:
        QTest::keyClick(focused, Qt::Key_Space);
        break;
      case Key::Tab:
        QTest::keyClick(focused, Qt::Key_Tab);
        break;
      case Key::BackTab:
        QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    }
  }
  void Type(const std::string& text) override { QTest::keyClicks(memo_, QString::fromStdString(text)); }
  std::string MemoText() override { return memo_->toPlainText().toStdString(); }
  Focus Focused() override {
    const QWidget* focused = QApplication::focusWidget();
    return focused == button_ ? Focus::Button : focused == memo_ ? Focus::Memo : Focus::Elsewhere;
  }
  void ResizeClient(int width, int height) override {
    window_->resize(width, height);
    QApplication::processEvents();
  }
  Bounds ClientBounds() override { return {0, 0, window_->width(), window_->height()}; }
  Bounds PanelBounds() override { return BoundsOf(*button_->parentWidget()); }
  Bounds ButtonBounds() override { return BoundsOf(*button_); }
  Bounds MemoBounds() override { return BoundsOf(*memo_); }
  int MemoFontPixels() override { return memo_->font().pixelSize(); }
  std::string ErrorBoxShownBy(const std::function<void()>& action) override {
    return ::ErrorBoxShownBy(action).toStdString();
  }
  bool WaitCursorShown() override {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  }

 private:
  QPushButton* button_;
  QPlainTextEdit* memo_;
  QWidget* window_;
};

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    fake_platform::Play({.rows = kRows});
    form_ = std::make_unique<TForm1>(application);
    form_->Show();
    window_ = button()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
  }
  void TearDown() override { application->Screen.PixelsPerInch = 96; }

  QPushButton* button() const { return FindIn<QPushButton>(*form_); }
  QPlainTextEdit* memo() const { return FindIn<QPlainTextEdit>(*form_); }
  void Click() { QTest::mouseClick(button(), Qt::LeftButton); }

  std::unique_ptr<TForm1> form_;
  QWidget* window_ = nullptr;
};

TEST_F(MainWindow, ComesUpWithItsCaptionsAtItsStoredPlace) {
  EXPECT_EQ(window_->windowTitle(), "Form1");
  EXPECT_EQ(button()->text(), "Button1");
  EXPECT_EQ(window_->pos(), QPoint(214, 103));
}

TEST_F(MainWindow, EitherEnterOnTheButtonListsTheTableOnce) {
  QTest::keyClick(button(), Qt::Key_Return);
  EXPECT_EQ(form_->Memo1->Text(), ListingText());
  QTest::keyClick(button(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form_->Memo1->Text(), ListingText() + "\n" + ListingText());
  EXPECT_EQ(fake_platform::Recorded().fills, 2);
}

TEST_F(MainWindow, TypingBeforeAPressCanStillBeUndoneAfterIt) {
  QTest::keyClick(button(), Qt::Key_Tab);
  QTest::keyClicks(memo(), "typed");
  Click();
  ASSERT_EQ(form_->Memo1->Text(), "typed\n" + ListingText());
  QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form_->Memo1->Text(), "typed") << "the press is one step to undo";
  QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form_->Memo1->Text(), "") << "and the typing before it is the next";
}

TEST_F(MainWindow, ATripleClickSelectsOneLineAsItShows) {
  Click();
  // The third line of the listing, which shares its text block with others.
  QTextCursor third(memo()->document());
  third.movePosition(QTextCursor::Start);
  third.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 1 + 20 + 3);
  ASSERT_EQ(third.block().position(), 0) << "the lines share a block";
  const QPoint at = memo()->cursorRect(third).center();
  QTest::mouseDClick(memo()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseClick(memo()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(memo()->textCursor().selection().toPlainText(), "dwAddr      198.51.100.7\n");
}

TEST_F(MainWindow, ACopyOffersPlainTextOnly) {
  Click();
  memo()->selectAll();
  memo()->copy();
  EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), ListingText());
}

// Outside an event (start-up, a timer) nobody would hand gathered lines over.
TEST_F(MainWindow, LinesAddedOutsideAnEventShowAtOnce) {
  form_->Memo1->Lines->Add("added at start-up");
  EXPECT_EQ(memo()->toPlainText().toStdString(), "added at start-up");
}

// When the desktop switches its palette (a dark theme at sunset), every
// control takes the new palette's colours, the stored system colours mapped
// afresh: the button's face and text, the memo's text area and text.
TEST_F(MainWindow, APaletteSwitchRepaintsEveryControlInTheNewPalette) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(32, 32, 32));
  dark.setColor(QPalette::Button, QColor(48, 48, 48));
  dark.setColor(QPalette::Base, QColor(16, 16, 16));
  for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    dark.setColor(role, QColor(240, 240, 240));
  ASSERT_NE(button()->palette().color(QPalette::Button), dark.color(QPalette::Button));
  QApplication::setPalette(dark);
  QApplication::processEvents();
  const QPalette button = this->button()->palette(), memo = this->memo()->palette();
  QApplication::setPalette(light);
  QApplication::processEvents();
  EXPECT_EQ(button.color(QPalette::Button), dark.color(QPalette::Button));
  EXPECT_EQ(button.color(QPalette::ButtonText), dark.color(QPalette::WindowText)) << "clWindowText, mapped afresh";
  EXPECT_EQ(memo.color(QPalette::Base), dark.color(QPalette::Base)) << "clWindow, mapped afresh";
  EXPECT_EQ(memo.color(QPalette::Text), dark.color(QPalette::WindowText));
  EXPECT_EQ(this->button()->palette().color(QPalette::Button), light.color(QPalette::Button)) << "and back";
}

// A screen reader finds the panel's caption as a label's name, as it would a
// stock label's.
TEST_F(MainWindow, AScreenReaderReadsThePanelsCaptionAsALabel) {
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(button()->parentWidget());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->role(), QAccessible::StaticText);
  EXPECT_EQ(panel->text(QAccessible::Name), "Panel1");
}

TEST_F(MainWindow, ANarrowWindowWrapsLinesWithoutChangingThem) {
  Click();
  window_->resize(120, 300);
  QApplication::processEvents();
  EXPECT_EQ(form_->Memo1->Text(), ListingText());
  // The first lines are on screen, so laid out: more lines show than there are.
  const QTextBlock first = memo()->document()->firstBlock();
  ASSERT_TRUE(first.layout() != nullptr && first.text().contains("dwBCastAddr"));
  const int lines = static_cast<int>(first.text().count(QChar::LineSeparator)) + 1;
  EXPECT_GT(first.layout()->lineCount(), lines);
}

TEST_F(MainWindow, ALongListingReadsAndCopiesBackLineForLine) {
  std::vector<MIB_IPADDRROW> rows;
  for (unsigned char host = 1; host <= 9; ++host) rows.push_back(Row(host, "203.0.113.9", MIB_IPADDR_PRIMARY));
  fake_platform::Play({.rows = rows});
  Click();
  Click();
  const std::string listing = Joined(ListingOf(rows));
  EXPECT_EQ(form_->Memo1->Text(), listing + "\n" + listing);
  memo()->selectAll();
  memo()->copy();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), listing + "\n" + listing);
}

// A press's lines reach the memo in pieces of four megabytes, decoded in parts
// of 64 KiB: lines of one, two, three and four UTF-8 bytes to a character put
// the parts' ends inside characters, and none may be lost or cut there; each
// press is still one step to undo, and the next press one of its own.
TEST_F(MainWindow, LinesOfManyPiecesComeBackWholeAndUndoAsOneStep) {
  const std::string characters[] = {"a", "\xC3\xA9", "\xE2\x88\x91", "\xF0\x9F\x98\x80"};
  std::vector<std::string> lines;
  for (std::size_t bytes = 0, line = 0; bytes < 9u << 20; ++line) {
    std::string text = std::to_string(line);
    for (std::size_t i = 0; i < line % 7; ++i) text += characters[(line + i) % 4];
    bytes += text.size() + 1;
    lines.push_back(std::move(text));
  }
  form_->Button1->OnClick = [&](TObject*) {
    for (const std::string& line : lines) form_->Memo1->Lines->Add(line);
  };
  Click();
  Click();
  const std::string text = form_->Memo1->Text(), pressed = Joined(lines), expected = pressed + "\n" + pressed;
  const auto differ = std::mismatch(text.begin(), text.end(), expected.begin(), expected.end());
  EXPECT_TRUE(text == expected) << "of " << expected.size() << " bytes, " << text.size() << " came back; they part at "
                                << differ.first - text.begin();
  QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(form_->Memo1->Text() == pressed) << "the second press undone, the first kept whole";
  QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form_->Memo1->Text(), "");
}

// Its lines wrap, so of the two scroll bars only the vertical one can scroll
// and shows.
TEST_F(MainWindow, TheMemoIsEditableWrapsAndHasNoLimit) {
  EXPECT_FALSE(memo()->isReadOnly());
  EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo()->maximumBlockCount(), 0);
}

TEST_F(MainWindow, TheFontIsFixedPitchSoTheValuesLineUp) {
  const QFont font = memo()->font();
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_EQ(button()->font(), font);
  // A face for Japanese text is fixed pitch in its ASCII half, which is all
  // that the listing uses, though Qt calls the whole face proportional.
  const QFontMetrics metrics(font);
  const std::string family = QFontInfo(font).family().toStdString();
  for (char c = ' '; c <= '~'; ++c)
    EXPECT_EQ(metrics.horizontalAdvance(QChar(c)), metrics.horizontalAdvance(QChar('0')))
        << "'" << c << "' in " << family;
  for (const char* label :
       {"dwIndex     ", "dwAddr      ", "dwMask      ", "dwBCastAddr ", "dwReasmSize ", "dwType      "})
    EXPECT_EQ(metrics.horizontalAdvance(label), metrics.horizontalAdvance("dwIndex     ")) << label;
}

TEST(MainWindowRun, ClosingTheWindowEndsTheEventLoop) {
  application->CreateForm(Form1);
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) top->close();
  });
  application->Run();  // returns once the window is closed
  EXPECT_EQ(application->MainForm(), nullptr);
  application->Initialize();  // for any test after this one
}

}  // namespace

std::unique_ptr<WindowDriver> DriverFor(TForm1& form) { return std::make_unique<QtDriver>(form); }

TApplication& TheApplication() { return *application; }

int main(int argc, char** argv) { return RunOnTheOffscreenPlatform(argc, argv, application); }
