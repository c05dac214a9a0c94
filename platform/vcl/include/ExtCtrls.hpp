// Panels.
#pragma once

#include <Controls.hpp>
#include <string>

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A strip that holds other controls and draws its caption centred.
class TPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::string Caption;
  TBevelCut BevelInner = bvNone;
  TBevelCut BevelOuter = bvRaised;
  bool CanFocus() const override { return false; }

 protected:
  std::unique_ptr<vcl::ControlPeer> MakePeer(vcl::WidgetSet& widgets) override;
};
