// The window when memory runs out in the middle of what a person does. The
// allocator here refuses, on cue, every block above a size, as on a host
// whose memory has run out for anything but small requests.
#include <Main.h>
#include <fake_platform.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "error_box.h"
#include "offscreen_main.h"

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

namespace {

// The program's application object, made in main(): the host of every form here.
TApplication* application = nullptr;
std::atomic<std::size_t> refuseAbove{SIZE_MAX};
}  // namespace

extern "C" void* malloc(std::size_t size) {
  if (size > refuseAbove.load(std::memory_order_relaxed)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

extern "C" void* realloc(void* block, std::size_t size) {
  if (size > refuseAbove.load(std::memory_order_relaxed)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(block, size);
}

namespace {

TEST(OutOfMemory, ACopyThatFindsNoRoomIsSaidAndTheProgramAndMemoGoOn) {
  fake_platform::Play({.rows = {MIB_IPADDRROW{0x0100A8C0, 1, 0x00FFFFFF, 0, 65535, 0, MIB_IPADDR_PRIMARY}}});
  TForm1 form(application);
  form.Show();
  QPlainTextEdit* memo = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowTitle() == "Form1") memo = top->findChild<QPlainTextEdit*>();
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(memo->window()));

  // Some four megabytes of text as UTF-16: a copy of all of it needs a block that large.
  QTest::keyClicks(memo, "typed");
  QString lines;
  for (int line = 0; line < 50'000; ++line) lines += QStringLiteral("dwAddr      192.0.2.1 and more of a line\n");
  memo->appendPlainText(lines);
  const std::string before = form.Memo1->Text();
  memo->selectAll();

  const QString shown = ErrorBoxShownBy([&] {
    refuseAbove = 1 << 20;
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    refuseAbove = SIZE_MAX;
  });
  EXPECT_EQ(shown, "Out of memory: the selection was not copied.");
  EXPECT_EQ(form.Memo1->Text(), before) << "the memo as it was";
  form.Button1->Click();
  EXPECT_NE(form.Memo1->Text(), before) << "the program goes on: a press still lists";
}

// An error inside a function that Qt calls, here the panel's painting of a
// caption too long for the memory left, is shown once Qt is done; the panel
// paints again once there is room, and the program goes on.
TEST(OutOfMemory, APaintThatFindsNoRoomIsShownAndTheWindowGoesOn) {
  fake_platform::Play({.rows = {MIB_IPADDRROW{0x0100A8C0, 1, 0x00FFFFFF, 0, 65535, 0, MIB_IPADDR_PRIMARY}}});
  TForm1 form(application);
  form.Show();
  QWidget* panel = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowTitle() == "Form1") panel = top->findChild<QPushButton*>()->parentWidget();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));

  form.Panel1->Caption = std::string(2 << 20, 'x');  // four megabytes as UTF-16
  const QString shown = ErrorBoxShownBy([&] {
    refuseAbove = 1 << 20;
    panel->repaint();
    refuseAbove = SIZE_MAX;
  });
  EXPECT_EQ(shown, "std::bad_alloc");
  form.Panel1->Caption = "Panel1";
  panel->repaint();
  form.Button1->Click();
  EXPECT_NE(form.Memo1->Text(), "") << "the program goes on: a press still lists";
}

}  // namespace

int main(int argc, char** argv) { return RunOnTheOffscreenPlatform(argc, argv, application); }
