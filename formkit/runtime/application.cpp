#include <formkit/application.h>
#include <formkit/memo.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "../model/native_toolkit.h"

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

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    // Gone before an error box comes up.
    const BusyCursor busy(toolkit_.get());
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  // Handing the gathered lines over can fail too, when the handler's error
  // was running out of memory: that is shown as well, and the program goes on.
  for (TMemo* memo : std::exchange(pendingMemos_, {})) {
    try {
      memo->FlushLines();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  }
}

void TApplication::NoteLinesPending(TMemo& memo) {
  if (std::find(pendingMemos_.begin(), pendingMemos_.end(), &memo) == pendingMemos_.end())
    pendingMemos_.push_back(&memo);
}

void TApplication::ForgetMemo(TMemo& memo) { std::erase(pendingMemos_, &memo); }

void TApplication::ShowException(const std::exception& E) {
  if (toolkit_)
    toolkit_->ShowException(E.what());
  else
    std::fprintf(stderr, "%s\n", E.what());
}
