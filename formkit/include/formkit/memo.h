// Memos: multi-line text that the user may edit and the program appends to.
#pragma once

#include <formkit/control.h>
#include <formkit/strings.h>

#include <memory>
#include <string>

namespace formkit {
class NativeMemo;
}

enum TScrollBars { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TParentControl {
  class PendingLines;
  std::unique_ptr<PendingLines> lines_;  // before Lines, which points to it

 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  TScrollBars ScrollBars = ssNone;
  // Appends line by line; the native control takes them in one update.
  TStrings* const Lines;
  // All the text, lines separated by "\n".
  std::string Text();
  // Hands lines added since the last update to the native control.
  void FlushLines();

  void DescribeProperties(formkit::PropertyList& properties) override;

 protected:
  std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) override;

 private:
  formkit::NativeMemo* nativeMemo_ = nullptr;
};
