/*
 * Keeps the tree of controls and passes work down it: fonts, scaling, native controls, alignment
 * and tab order. SetParent is what links a control into its parent's list, and the order of that
 * list decides how aligned controls stack and how equal tab orders are settled. Fonts are looked
 * up the other way, from a control towards its ancestors.
 */
#include <windows.h>

#include <Controls.hpp>
#include <Forms.hpp>
#include <algorithm>

#include "WidgetSet.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the parent's list, so that no walk over it meets a destroyed control.
TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TWinControl* AParent) {
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  parent_ = AParent;
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
  if (peer_) peer_->SetBounds(BoundsRect());
}

void TControl::Click() {
  Application->Dispatch([this] {
    if (OnClick) OnClick(this);
  });
}

const TFont& TControl::EffectiveFont() const {
  // Climbs until a control has its own font or no parent.
  return ParentFont && parent_ != nullptr ? parent_->EffectiveFont() : Font;
}

void TControl::CreatePeer(vcl::WidgetSet& widgets) {
  if (!peer_) peer_ = MakePeer(widgets);
}

// Changes the fields only; a native control already made keeps its bounds until SetBounds is
// called. D must not be 0, or MulDiv turns each field into -1.
void TControl::ScaleBy(int M, int D) {
  Left = MulDiv(Left, M, D);
  Top = MulDiv(Top, M, D);
  Width = MulDiv(Width, M, D);
  Height = MulDiv(Height, M, D);
}

void TControl::ScaleFonts(int M, int D) {
  if (!ParentFont) Font.Height = MulDiv(Font.Height, M, D);
}

void TWinControl::ScaleFonts(int M, int D) {
  TControl::ScaleFonts(M, D);
  for (TControl* control : controls_) control->ScaleFonts(M, D);
}

void TWinControl::CreatePeer(vcl::WidgetSet& widgets) {
  // The parent's native control comes first, because a child's is created inside it.
  TControl::CreatePeer(widgets);
  for (TControl* control : controls_) control->CreatePeer(widgets);
}

void TWinControl::ScaleBy(int M, int D) {
  TControl::ScaleBy(M, D);
  ScaleControls(M, D);
}

void TWinControl::ScaleControls(int M, int D) {
  for (TControl* control : controls_) control->ScaleBy(M, D);
}

// Stacks the alTop controls first, whatever their place in the list, and gives alClient what is
// left. In a 300 by 200 area, a 30 high alTop control leaves 300 by 170 at top 30. Containers then
// do the same inside themselves, from 0, 0 again.
void TWinControl::Realign(int ClientWidth, int ClientHeight) {
  TRect rest{0, 0, ClientWidth, ClientHeight};
  for (TControl* control : controls_) {
    if (control->Align != alTop) continue;
    control->SetBounds(rest.Left, rest.Top, rest.Width, control->Height);
    rest.Top += control->Height;
    rest.Height = std::max(0, rest.Height - control->Height);
  }
  for (TControl* control : controls_)
    if (control->Align == alClient) control->SetBounds(rest.Left, rest.Top, rest.Width, rest.Height);
  for (TControl* control : controls_)
    if (auto* container = dynamic_cast<TWinControl*>(control)) container->Realign(control->Width, control->Height);
}

std::vector<TWinControl*> TWinControl::TabChain() {
  std::vector<TWinControl*> children;
  for (TControl* control : controls_)
    if (auto* child = dynamic_cast<TWinControl*>(control)) children.push_back(child);
  // Stable, so children with equal TabOrder keep their order in the list.
  std::stable_sort(children.begin(), children.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
  std::vector<TWinControl*> chain;
  for (TWinControl* child : children) {
    if (child->CanFocus()) chain.push_back(child);
    const auto inner = child->TabChain();
    chain.insert(chain.end(), inner.begin(), inner.end());
  }
  return chain;
}
