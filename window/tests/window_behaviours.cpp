// The main window's behaviours that both toolkits share, each said once and
// run against each toolkit's driver with real input where the toolkit takes
// it.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "window_driver.h"

namespace {

// Each test gets its own form over a fake address table holding kRows. The tests act and look only
// through WindowDriver or the form's own members, so the same bodies run unchanged on either
// toolkit.
class Window : public testing::Test {
 protected:
  // The order matters: the form must be shown before DriverFor, because a driver looks up the
  // native controls of a window that is already up. A fatal failure here keeps the test body from
  // running, so the tests use window_ without checking it.
  void SetUp() override {
    fake_platform::Play({.rows = kRows});
    form_ = std::make_unique<TForm1>(&TheApplication());
    form_->Show();
    window_ = DriverFor(*form_);
    ASSERT_TRUE(window_);
  }

  // Declared before the driver, so destroyed after it: the driver holds plain pointers or handles
  // to this form's controls.
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<WindowDriver> window_;
};

TEST_F(Window, ComesUpAsStoredEmptyWithTheFocusOnTheButton) {
  EXPECT_EQ(window_->ClientBounds(), (Bounds{0, 0, 358, 422}));
  EXPECT_EQ(window_->PanelBounds(), (Bounds{0, 0, 358, 41}));
  EXPECT_EQ(window_->ButtonBounds(), (Bounds{8, 8, 75, 25}));
  // The memo fills what the panel leaves: 41 + 381 = 422, the client height.
  EXPECT_EQ(window_->MemoBounds(), (Bounds{0, 41, 358, 381}));
  EXPECT_EQ(window_->Focused(), Focus::Button);
  EXPECT_EQ(window_->MemoText(), "");
}

TEST_F(Window, SpaceOnTheFocusedButtonListsTheTableOnce) {
  window_->Press(Key::Space);
  EXPECT_EQ(window_->MemoText(), ListingText());
  // The key goes down and up again, and the two together must read the table just once.
  EXPECT_EQ(fake_platform::Recorded().fills, 1);
}

TEST_F(Window, EachPressAppendsAListingStartingWithItsEmptyLine) {
  window_->Click();
  window_->Click();
  EXPECT_EQ(window_->MemoText(), ListingText() + "\n" + ListingText());
  EXPECT_EQ(form_->Memo1->Text(), window_->MemoText());
}

TEST_F(Window, TabMovesBetweenTheButtonAndTheMemoOnlyAndInsertsNothing) {
  window_->Press(Key::Tab);
  EXPECT_EQ(window_->Focused(), Focus::Memo);
  window_->Press(Key::Tab);
  EXPECT_EQ(window_->Focused(), Focus::Button);
  // With two stops in the tab order, one step either way lands on the same control, so each
  // direction is walked through a full round.
  window_->Press(Key::BackTab);
  EXPECT_EQ(window_->Focused(), Focus::Memo);
  window_->Press(Key::BackTab);
  EXPECT_EQ(window_->Focused(), Focus::Button);
  EXPECT_EQ(window_->MemoText(), "");
}

TEST_F(Window, TypedTextStaysAndAFailedQueryLeavesItAsItWas) {
  // Type needs the focus in the memo, and the form comes up with it on the button.
  window_->Press(Key::Tab);
  window_->Type("kept");
  fake_platform::Play({.rows = kRows, .fillResult = ERROR_GEN_FAILURE});
  testing::internal::CaptureStderr();
  window_->Click();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ipaddrtable: cannot read the IPv4 address table\n");
  EXPECT_EQ(window_->MemoText(), "kept");
  // The failed query must still release the memory it took for the table.
  EXPECT_EQ(fake_platform::Recorded().blocksLive, 0u);
  fake_platform::Play({.rows = kRows});
  window_->Click();
  EXPECT_EQ(window_->MemoText(), "kept\n" + ListingText());
}

// At 144 dpi the font is -13 * 144 / 96, rounded away from zero, and
// everything else scales by the new text height over 13.
TEST(WindowAt144Dpi, FontAndGeometryFollowTheDensityRule) {
  // Not on the fixture, whose SetUp would build the form before the density could be changed. The
  // density counts while the form is constructed and goes back to 96 at once, so that later tests
  // start from it.
  fake_platform::Play({.rows = kRows});
  TApplication& application = TheApplication();
  application.Screen.PixelsPerInch = 144;
  TForm1 form(&application);
  application.Screen.PixelsPerInch = 96;
  EXPECT_EQ(form.Font.Height, -20);
  form.Show();
  const std::unique_ptr<WindowDriver> window = DriverFor(form);
  // The factor is 20/13: 358 becomes 550.8, so 551, and 422 becomes 649.2, so 649. The panel's 63
  // and the memo's 586 still add up to 649.
  EXPECT_EQ(window->ClientBounds(), (Bounds{0, 0, 551, 649}));
  EXPECT_EQ(window->PanelBounds(), (Bounds{0, 0, 551, 63}));
  EXPECT_EQ(window->ButtonBounds(), (Bounds{12, 12, 115, 38}));
  EXPECT_EQ(window->MemoBounds(), (Bounds{0, 63, 551, 586}));
  EXPECT_EQ(window->MemoFontPixels(), 20);
}

TEST_F(Window, ResizingKeepsThePanelOnTopAndTheMemoBelowIt) {
  window_->ResizeClient(600, 700);
  EXPECT_EQ(window_->PanelBounds(), (Bounds{0, 0, 600, 41}));
  EXPECT_EQ(window_->ButtonBounds(), (Bounds{8, 8, 75, 25}));
  // 700 - 41 = 659.
  EXPECT_EQ(window_->MemoBounds(), (Bounds{0, 41, 600, 659}));
}

TEST_F(Window, APressShowsTheWaitCursorWhileItRuns) {
  const TEventHandler listing = form_->Button1->OnClick;
  bool during = false;
  // The wrapper refers to locals of this test, so it may run only while the test body does. It
  // samples the cursor from inside the press, since Click returns after the handler has ended.
  form_->Button1->OnClick = [&](TObject* Sender) {
    during = window_->WaitCursorShown();
    listing(Sender);
  };
  window_->Click();
  EXPECT_TRUE(during);
  EXPECT_FALSE(window_->WaitCursorShown()) << "and takes it away after";
  EXPECT_EQ(window_->MemoText(), ListingText());
}

TEST_F(Window, AnErrorFromAHandlerIsShownAndTheProgramGoesOn) {
  const TEventHandler listing = form_->Button1->OnClick;
  form_->Button1->OnClick = [](TObject*) { throw std::runtime_error("the handler failed"); };
  // The click runs inside the action because the box is modal and has to be answered while it is
  // up. The text is searched, not compared whole, since a driver may return more than the message.
  EXPECT_NE(window_->ErrorBoxShownBy([this] { window_->Click(); }).find("the handler failed"), std::string::npos);
  form_->Button1->OnClick = listing;
  window_->Click();
  EXPECT_EQ(window_->MemoText(), ListingText());
}

// Not every error is a std::exception; none may pass through the toolkit's frames.
TEST_F(Window, AnErrorOfAnyKindFromAHandlerIsShownAndTheProgramGoesOn) {
  const TEventHandler listing = form_->Button1->OnClick;
  form_->Button1->OnClick = [](TObject*) { throw 42; };
  // Pressed with Space, so that an error raised on the keyboard's path is covered as well as one
  // from a click.
  EXPECT_NE(window_->ErrorBoxShownBy([this] { window_->Press(Key::Space); }).find("unknown kind"), std::string::npos);
  form_->Button1->OnClick = listing;
  window_->Click();
  EXPECT_EQ(window_->MemoText(), ListingText());
}

// What the handler gathered before it ran out is shown too.
TEST_F(Window, RunningOutOfMemoryInAHandlerIsShownAndTheProgramGoesOn) {
  const TEventHandler listing = form_->Button1->OnClick;
  form_->Button1->OnClick = [this](TObject*) {
    form_->Memo1->Lines->Add("gathered before the failure");
    throw std::bad_alloc();
  };
  EXPECT_NE(window_->ErrorBoxShownBy([this] { window_->Click(); }).find("bad_alloc"), std::string::npos);
  EXPECT_EQ(window_->MemoText(), "gathered before the failure");
  form_->Button1->OnClick = listing;
  window_->Click();
  // The gathered line was handed over once: the next press appends only its own listing.
  EXPECT_EQ(window_->MemoText(), "gathered before the failure\n" + ListingText());
}

TEST_F(Window, NoRoomForTheTableIsShownInABoxAndTheMemoStays) {
  if (!fake_platform::HeapIsScripted()) GTEST_SKIP() << "the platform's own heap cannot be made to fail";
  window_->Press(Key::Tab);
  window_->Type("as it was");
  fake_platform::Play({.rows = kRows, .allocationFails = true});
  // Unlike a failed query, which writes to standard error, a failed allocation reaches the person
  // as a box.
  EXPECT_NE(window_->ErrorBoxShownBy([this] { window_->Click(); }).find("bad_alloc"), std::string::npos);
  EXPECT_EQ(window_->MemoText(), "as it was");
  EXPECT_EQ(fake_platform::Recorded().blocksLive, 0u);
}

}  // namespace
