// Panels: strips that hold other controls.
#pragma once

#include <formkit/control.h>

#include <string>

enum TBevel { bvNone, bvLowered, bvRaised };

// A strip that holds other controls and draws its caption centred.
class TPanel : public TParentControl {
 public:
  using TParentControl::TParentControl;
  std::string Caption;
  TBevel BevelInner = bvNone;
  TBevel BevelOuter = bvRaised;
  bool CanFocus() const override { return false; }

  void DescribeProperties(formkit::PropertyList& properties) override;

 protected:
  std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) override;
};
