#include <windows.h>

#include <formkit/form.h>
#include <formkit/properties.h>

#include <cstdlib>
#include <stdexcept>

#include "native_toolkit.h"

TForm::TForm(TComponent* AOwner) : TParentControl(AOwner), host_(dynamic_cast<formkit::FormHost*>(AOwner)) {
  Font.Name = "Tahoma";
  Font.Height = -11;
  ParentFont = false;
}

// The controls need the form whole while they go.
TForm::~TForm() { DestroyComponents(); }

void TForm::DescribeProperties(formkit::PropertyList& properties) {
  DescribePlacement(properties);
  properties.Text("caption", Caption)
      .Extent("clientWidth", ClientWidth)
      .Extent("clientHeight", ClientHeight)
      .Number("pixelsPerInch", PixelsPerInch, 1, formkit::kLargestCoordinate)
      .Number("textHeight", TextHeight, 1, formkit::kLargestCoordinate);
}

void TForm::FitToScreen() {
  if (host_ != nullptr) ScaleForDensity(host_->ScreenPixelsPerInch());
}

void TForm::ScaleForDensity(int ScreenPixelsPerInch) {
  // Scaling what the last density made would round again at each move.
  if (!stored_) {
    stored_ = StoredScale{PixelsPerInch, TextHeight, ClientWidth, ClientHeight};
    KeepGeometry();
  } else {
    // The form's own place on the screen is the platform's.
    const TRect place = BoundsRect();
    RestoreGeometry();
    SetBounds(place.Left, place.Top, place.Width, place.Height);
    PixelsPerInch = stored_->pixelsPerInch;
    TextHeight = stored_->textHeight;
    ClientWidth = stored_->clientWidth;
    ClientHeight = stored_->clientHeight;
  }
  if (ScreenPixelsPerInch == PixelsPerInch) return;
  ScaleFonts(ScreenPixelsPerInch, PixelsPerInch);
  ScaleBy(std::abs(Font.Height), TextHeight);
  PixelsPerInch = ScreenPixelsPerInch;
}

void TForm::MoveToDensity(int ScreenPixelsPerInch) {
  const int clientWidth = ClientWidth, clientHeight = ClientHeight;
  ScaleForDensity(ScreenPixelsPerInch);
  UpdateNative();
  // The window's own size is the platform's to choose; what it has now stands
  // until it says otherwise.
  ClientResized(clientWidth, clientHeight);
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
    formkit::NativeToolkit* toolkit = host_ != nullptr ? host_->Toolkit() : nullptr;
    if (toolkit == nullptr) throw std::logic_error("a form is shown by the application that owns it, once initialized");
    CreateNative(*toolkit);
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
