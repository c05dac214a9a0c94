#include <formkit/panel.h>

#include "native_toolkit.h"

std::unique_ptr<formkit::NativeControl> TPanel::MakeNative(formkit::NativeToolkit& toolkit) {
  return toolkit.CreatePanel(*this, *Parent()->Native());
}
