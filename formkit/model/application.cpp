#include <formkit/application.h>
#include <formkit/memo.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "native_toolkit.h"

namespace {
TApplication theApplication;
TScreen theScreen;
}  // namespace

TApplication* Application = &theApplication;
TScreen* Screen = &theScreen;

TApplication::TApplication() : TComponent(nullptr) {}

// Only a process that leaves through exit() without finalizing gets here
// with a toolkit: from inside the event loop, as Qt does when its display
// goes, or from a start-up that failed. The native toolkit's own globals may
// be gone by now, so its windows and itself are left to the system.
TApplication::~TApplication() {
  if (!toolkit_) return;
  AbandonComponents();
  static_cast<void>(toolkit_.release());
}

// The forms' windows go before the toolkit that made them.
void TApplication::Finalize() {
  DestroyComponents();
  mainForm_ = nullptr;
  toolkit_.reset();
}

void TApplication::Initialize() {
  if (toolkit_) return;
  toolkit_ = formkit::StartNativeToolkit();
  Screen->PixelsPerInch = toolkit_->PixelsPerInch();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show();
  toolkit_->Run(*mainForm_);
  Finalize();
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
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

// Before the toolkit runs there is no window to show it in.
void TApplication::ShowException(const std::exception& E) {
  if (toolkit_)
    toolkit_->ShowException(E.what());
  else
    std::fprintf(stderr, "%s\n", E.what());
}
