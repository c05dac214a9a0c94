#include <formkit/button.h>
#include <formkit/properties.h>

#include "native_toolkit.h"

std::unique_ptr<formkit::NativeControl> TButton::MakeNative(formkit::NativeToolkit& toolkit) {
  return toolkit.CreateButton(*this, *Parent()->Native());
}

void TButton::DescribeProperties(formkit::PropertyList& properties) {
  TParentControl::DescribeProperties(properties);
  properties.Text("caption", Caption);
}
