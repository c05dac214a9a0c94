/*
 * Creates a panel's native control inside its parent's, which must exist.
 */
#include <ExtCtrls.hpp>

#include "WidgetSet.h"

std::unique_ptr<vcl::ControlPeer> TPanel::MakePeer(vcl::WidgetSet& widgets) {
  return widgets.CreatePanel(*this, *Parent()->Peer());
}
