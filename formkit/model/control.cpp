/*
 * Keeps the tree of controls and mirrors it in native ones. Geometry and fonts live in the fields;
 * SetBounds passes bounds on at once, while scaling changes only the fields until UpdateNative
 * pushes them. Containers do the same work as a control and then pass the call to their children.
 * Ownership and parentage are separate chains: the owner leads to the form and its host, the
 * parent to the inherited font and the layout.
 */
#include <windows.h>

#include <formkit/control.h>
#include <formkit/form.h>
#include <formkit/properties.h>

#include <algorithm>

#include "native_toolkit.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the parent's list, which would otherwise keep a pointer to a destroyed control.
TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TParentControl* AParent) {
  // Removal comes first, so setting the same parent again moves the control to the end of the
  // list.
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  parent_ = AParent;
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
  if (native_) native_->SetBounds(BoundsRect());
}

formkit::FormHost* TControl::Host() const {
  const auto* owner = dynamic_cast<const TControl*>(Owner());
  return owner != nullptr ? owner->Host() : nullptr;
}

TForm* TControl::OwningForm() {
  auto* owner = dynamic_cast<TControl*>(Owner());
  return owner != nullptr ? owner->OwningForm() : nullptr;
}

void TControl::DescribePlacement(formkit::PropertyList& properties) {
  properties.Coordinate("left", Left).Coordinate("top", Top).Color("color", Color).Boolean("parentFont", ParentFont);
}

void TControl::DescribeProperties(formkit::PropertyList& properties) {
  DescribePlacement(properties);
  properties.Extent("width", Width)
      .Extent("height", Height)
      .Choice("align", Align, {{"alNone", alNone}, {"alTop", alTop}, {"alClient", alClient}});
}

void TParentControl::DescribeProperties(formkit::PropertyList& properties) {
  TControl::DescribeProperties(properties);
  properties.Number("tabOrder", TabOrder, 0, formkit::kLargestCoordinate);
}

const TFont& TControl::EffectiveFont() const {
  // Climbs until a control has its own font or no parent.
  return ParentFont && parent_ != nullptr ? parent_->EffectiveFont() : Font;
}

void TControl::CreateNative(formkit::NativeToolkit& toolkit) {
  if (!native_) native_ = MakeNative(toolkit);
}

void TControl::ScaleBy(int M, int D) {
  // MulDiv rounds to the nearest integer: 15 scaled by 120/96 is 18.75 and becomes 19.
  Left = MulDiv(Left, M, D);
  Top = MulDiv(Top, M, D);
  Width = MulDiv(Width, M, D);
  Height = MulDiv(Height, M, D);
}

void TControl::ScaleFonts(int M, int D) {
  // A control that inherits its font is skipped, as it gets the parent's scaled one.
  if (!ParentFont) Font.Height = MulDiv(Font.Height, M, D);
}

void TControl::UpdateNative() {
  if (!native_) return;
  native_->SetFont(EffectiveFont());
  native_->SetBounds(BoundsRect());
}

// Keeps the unscaled values, so that scaling again after RestoreGeometry does not add rounding to
// rounding.
void TControl::KeepGeometry() {
  keptBounds_ = BoundsRect();
  keptFontHeight_ = Font.Height;
}

void TControl::RestoreGeometry() {
  SetBounds(keptBounds_.Left, keptBounds_.Top, keptBounds_.Width, keptBounds_.Height);
  Font.Height = keptFontHeight_;
}

void TParentControl::KeepGeometry() {
  TControl::KeepGeometry();
  for (TControl* control : controls_) control->KeepGeometry();
}

void TParentControl::RestoreGeometry() {
  TControl::RestoreGeometry();
  for (TControl* control : controls_) control->RestoreGeometry();
}

void TParentControl::UpdateNative() {
  TControl::UpdateNative();
  for (TControl* control : controls_) control->UpdateNative();
}

void TParentControl::FlushPending() {
  for (TControl* control : controls_) control->FlushPending();
}

void TParentControl::ScaleFonts(int M, int D) {
  TControl::ScaleFonts(M, D);
  for (TControl* control : controls_) control->ScaleFonts(M, D);
}

void TParentControl::CreateNative(formkit::NativeToolkit& toolkit) {
  // The parent goes first because a child's MakeNative, as in TButton, uses the parent's native
  // control.
  TControl::CreateNative(toolkit);
  for (TControl* control : controls_) control->CreateNative(toolkit);
}

void TParentControl::ScaleBy(int M, int D) {
  TControl::ScaleBy(M, D);
  ScaleControls(M, D);
}

void TParentControl::ScaleControls(int M, int D) {
  for (TControl* control : controls_) control->ScaleBy(M, D);
}

void TParentControl::Realign(int ClientWidth, int ClientHeight) {
  // `rest` is the area still free. In 300 by 200, alTop controls of heights 30 and 20 land at 0
  // and 30, and an alClient one gets top 50 and height 150.
  TRect rest{0, 0, ClientWidth, ClientHeight};
  for (TControl* control : controls_) {
    if (control->Align != alTop) continue;
    control->SetBounds(rest.Left, rest.Top, rest.Width, control->Height);
    rest.Top += control->Height;
    rest.Height = std::max(0, rest.Height - control->Height);
  }
  // Waits for all alTop controls, wherever they stand in the list.
  for (TControl* control : controls_)
    if (control->Align == alClient) control->SetBounds(rest.Left, rest.Top, rest.Width, rest.Height);
  // Runs last, since containers lay out their children in their final size.
  for (TControl* control : controls_)
    if (auto* container = dynamic_cast<TParentControl*>(control)) container->Realign(control->Width, control->Height);
}

std::vector<TParentControl*> TParentControl::TabChain() {
  std::vector<TParentControl*> children;
  for (TControl* control : controls_)
    if (auto* child = dynamic_cast<TParentControl*>(control)) children.push_back(child);
  // Equal tab orders keep the order of the children.
  std::stable_sort(children.begin(), children.end(),
                   [](const TParentControl* a, const TParentControl* b) { return a->TabOrder < b->TabOrder; });
  std::vector<TParentControl*> chain;
  for (TParentControl* child : children) {
    if (child->CanFocus()) chain.push_back(child);
    // A container that takes no focus, such as a panel, still contributes its children at its own
    // place in the order.
    const auto inner = child->TabChain();
    chain.insert(chain.end(), inner.begin(), inner.end());
  }
  return chain;
}
