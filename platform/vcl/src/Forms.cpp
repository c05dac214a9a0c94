/*
 * Takes a form from its stored layout to a native window and down again. ReadLayout fills the
 * components and fits them to the screen's density, Show makes the peers on its first call, and
 * Run drives the toolkit's event loop until the main form closes. Application->Initialize() comes
 * before both: it creates the toolkit, without which Show throws, and sets the density that
 * ReadLayout scales to. Finalize undoes this in reverse, and Dispatch wraps event handlers so that
 * their exceptions are reported and memo lines are flushed.
 */
#include <windows.h>

#include <Forms.hpp>
#include <StdCtrls.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "FormReader.h"
#include "WidgetSet.h"

namespace {
TApplication theApplication;
TScreen theScreen;
}  // namespace

TApplication* Application = &theApplication;
TScreen* Screen = &theScreen;

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  Font.Name = "Tahoma";
  Font.Height = -11;
  ParentFont = false;
}

// The controls need the form whole while they go.
TForm::~TForm() { DestroyComponents(); }

void TForm::ReadLayout(std::string_view resource, const TFormBindings& bindings) {
  TFormReader(resource, bindings).Read(*this);
  ScaleForDensity(Screen->PixelsPerInch);
}

void TForm::ScaleForDensity(int ScreenPixelsPerInch) {
  if (ScreenPixelsPerInch == PixelsPerInch) return;
  ScaleFonts(ScreenPixelsPerInch, PixelsPerInch);
  // ScaleFonts comes first because this ratio uses the new font height, so the layout follows the
  // rounded font and not the bare density. From 96 to 144, -13 becomes -20; with a TextHeight of
  // 13 a width of 358 becomes 551, not 537.
  ScaleBy(std::abs(Font.Height), TextHeight);
  PixelsPerInch = ScreenPixelsPerInch;
}

void TForm::ScaleBy(int M, int D) {
  // A form keeps its place on the screen; its client area and its controls scale.
  ClientWidth = MulDiv(ClientWidth, M, D);
  ClientHeight = MulDiv(ClientHeight, M, D);
  TextHeight = MulDiv(TextHeight, M, D);
  ScaleControls(M, D);
}

std::unique_ptr<vcl::ControlPeer> TForm::MakePeer(vcl::WidgetSet& widgets) {
  auto peer = widgets.CreateForm(*this);
  formPeer_ = peer.get();
  return peer;
}

void TForm::Show() {
  if (formPeer_ == nullptr) {
    if (Application->Widgets() == nullptr) throw std::logic_error("Application->Initialize() comes first");
    CreatePeer(*Application->Widgets());
    Realign(ClientWidth, ClientHeight);
    std::vector<vcl::ControlPeer*> chain;
    // CreatePeer has to be done by now, since the chain is made of the controls' peers.
    for (TWinControl* control : TabChain()) chain.push_back(control->Peer());
    formPeer_->SetTabChain(chain);
  }
  formPeer_->Show();
}

void TForm::ClientResized(int AClientWidth, int AClientHeight) {
  ClientWidth = AClientWidth;
  ClientHeight = AClientHeight;
  Realign(ClientWidth, ClientHeight);
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { Finalize(); }

// The forms' windows go before the toolkit that made them.
void TApplication::Finalize() {
  DestroyComponents();
  mainForm_ = nullptr;
  widgets_.reset();
}

void TApplication::Initialize() {
  if (widgets_) return;
  widgets_ = vcl::CreateWidgetSet();
  Screen->PixelsPerInch = widgets_->PixelsPerInch();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show();
  widgets_->Run(*mainForm_);
  Finalize();
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  // Runs after the catch, so lines added before a handler threw still reach the memo. The list is
  // emptied before the loop, so a memo noted during a flush joins a fresh list and does not
  // disturb this one.
  for (TMemo* memo : std::exchange(pendingMemos_, {})) memo->FlushLines();
}

void TApplication::NoteLinesPending(TMemo& memo) {
  if (std::find(pendingMemos_.begin(), pendingMemos_.end(), &memo) == pendingMemos_.end())
    pendingMemos_.push_back(&memo);
}

void TApplication::ForgetMemo(TMemo& memo) { std::erase(pendingMemos_, &memo); }

// Before the toolkit runs there is no window to show it in.
void TApplication::ShowException(const std::exception& E) {
  if (widgets_)
    widgets_->ShowException(E.what());
  else
    std::fprintf(stderr, "%s\n", E.what());
}
