#include <windows.h>

#include <formkit/application.h>
#include <formkit/form.h>

#include <cstdlib>
#include <stdexcept>

#include "../layout/layout_reader.h"
#include "native_toolkit.h"

TForm::TForm(TComponent* AOwner) : TParentControl(AOwner) {
  Font.Name = "Tahoma";
  Font.Height = -11;
  ParentFont = false;
}

// The controls need the form whole while they go.
TForm::~TForm() { DestroyComponents(); }

void TForm::ReadLayout(std::string_view resource, const TFormBindings& bindings) {
  formkit::LayoutReader(resource, bindings).Read(*this);
  ScaleForDensity(Screen->PixelsPerInch);
}

void TForm::ScaleForDensity(int ScreenPixelsPerInch) {
  if (ScreenPixelsPerInch == PixelsPerInch) return;
  ScaleFonts(ScreenPixelsPerInch, PixelsPerInch);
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

std::unique_ptr<formkit::NativeControl> TForm::MakeNative(formkit::NativeToolkit& toolkit) {
  auto native = toolkit.CreateFormWindow(*this);
  nativeWindow_ = native.get();
  return native;
}

void TForm::Show() {
  if (nativeWindow_ == nullptr) {
    if (Application->Toolkit() == nullptr) throw std::logic_error("Application->Initialize() comes first");
    CreateNative(*Application->Toolkit());
    Realign(ClientWidth, ClientHeight);
    std::vector<formkit::NativeControl*> chain;
    for (TParentControl* control : TabChain()) chain.push_back(control->Native());
    nativeWindow_->SetTabChain(chain);
  }
  nativeWindow_->Show();
}

void TForm::ClientResized(int AClientWidth, int AClientHeight) {
  ClientWidth = AClientWidth;
  ClientHeight = AClientHeight;
  Realign(ClientWidth, ClientHeight);
}
