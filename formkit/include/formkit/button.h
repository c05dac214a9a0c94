#pragma once

#include <formkit/control.h>

#include <string>

// Push buttons, the one control that raises OnClick.
class TButton : public TParentControl {
 public:
  using TParentControl::TParentControl;
  std::string Caption;
  TEventHandler OnClick;

  // Runs OnClick, as a press of the button does.
  void Click();
  void DescribeProperties(formkit::PropertyList& properties) override;

 protected:
  std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) override;
};
