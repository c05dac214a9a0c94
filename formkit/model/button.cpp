/*
 * Makes a button's native control inside its parent's, which must exist by then, and routes clicks
 * to OnClick.
 */
#include <formkit/button.h>
#include <formkit/form.h>
#include <formkit/properties.h>

#include "native_toolkit.h"

std::unique_ptr<formkit::NativeControl> TButton::MakeNative(formkit::NativeToolkit& toolkit) {
  return toolkit.CreateButton(*this, *Parent()->Native());
}

void TButton::Click() {
  const auto run = [this] {
    if (OnClick) OnClick(this);
  };
  TForm* form = OwningForm();
  formkit::FormHost* host = form != nullptr ? form->Host() : nullptr;
  // With a host the handler runs through its Dispatch; without one it runs directly, and its
  // exceptions reach Click's caller.
  if (host != nullptr)
    host->Dispatch(*form, run);
  else
    run();
}

void TButton::DescribeProperties(formkit::PropertyList& properties) {
  TParentControl::DescribeProperties(properties);
  properties.Text("caption", Caption).Event("OnClick", OnClick);
}
