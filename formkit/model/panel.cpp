/*
 * Makes a panel's native control within its parent's, and adds a caption and two bevels to the
 * properties of its base class.
 */
#include <formkit/panel.h>
#include <formkit/properties.h>

#include "native_toolkit.h"

std::unique_ptr<formkit::NativeControl> TPanel::MakeNative(formkit::NativeToolkit& toolkit) {
  // The parent's native control is dereferenced here, so it must exist first.
  return toolkit.CreatePanel(*this, *Parent()->Native());
}

void TPanel::DescribeProperties(formkit::PropertyList& properties) {
  TParentControl::DescribeProperties(properties);
  const std::initializer_list<std::pair<const char*, TBevel>> bevels{
      {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}};
  properties.Text("caption", Caption).Choice("innerBevel", BevelInner, bevels).Choice("outerBevel", BevelOuter, bevels);
}
