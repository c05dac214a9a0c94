#include <formkit/application.h>

#include <cstdio>
#include <utility>

#include "native_toolkit.h"

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { Finalize(); }

// The forms' windows go before the toolkit that made them.
void TApplication::Finalize() {
  DestroyComponents();
  mainForm_ = nullptr;
  toolkit_.reset();
}

void TApplication::Initialize() {
  if (toolkit_) return;
  // Only a toolkit that started, and could say the screen's density, is kept.
  auto toolkit = formkit::StartNativeToolkit();
  Screen.PixelsPerInch = toolkit->PixelsPerInch();
  toolkit_ = std::move(toolkit);
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show();
  toolkit_->Run(*mainForm_);
  Finalize();
}

namespace {
// The wait cursor for as long as it lives.
class BusyCursor {
 public:
  explicit BusyCursor(formkit::NativeToolkit* toolkit) : toolkit_(toolkit) {
    if (toolkit_ != nullptr) toolkit_->ShowBusy(true);
  }
  ~BusyCursor() {
    if (toolkit_ != nullptr) toolkit_->ShowBusy(false);
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  formkit::NativeToolkit* toolkit_;
};
}  // namespace

void TApplication::Dispatch(TForm& form, const std::function<void()>& handler) {
  const TForm* outer = std::exchange(dispatching_, &form);
  try {
    // Gone before an error box comes up.
    const BusyCursor busy(toolkit_.get());
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    Show("An error of an unknown kind occurred.");  // not a std::exception: it says nothing of itself
  }
  dispatching_ = outer;
  // Handing the gathered lines over can fail too, when the handler's error
  // was running out of memory: that is shown as well, and the program goes on.
  try {
    form.FlushPending();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TApplication::ShowException(const std::exception& E) { Show(E.what()); }

void TApplication::Show(const char* message) {
  if (toolkit_)
    toolkit_->ShowException(message);
  else
    std::fprintf(stderr, "%s\n", message);
}
