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

TApplication::~TApplication() { Finalize(); }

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
  for (TMemo* memo : std::exchange(pendingMemos_, {})) memo->FlushLines();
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
