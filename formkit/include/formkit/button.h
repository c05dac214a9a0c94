// Push buttons.
#pragma once

#include <formkit/control.h>

#include <string>

class TButton : public TParentControl {
 public:
  using TParentControl::TParentControl;
  std::string Caption;

  void DescribeProperties(formkit::PropertyList& properties) override;

 protected:
  std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) override;
};
