#include <formkit/button.h>

#include "native_toolkit.h"

std::unique_ptr<formkit::NativeControl> TButton::MakeNative(formkit::NativeToolkit& toolkit) {
  return toolkit.CreateButton(*this, *Parent()->Native());
}
