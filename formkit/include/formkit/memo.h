// Memos: multi-line text that the user may edit and the program appends to.
#pragma once

#include <formkit/control.h>
#include <line_list.h>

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
  // Appends line by line. During an event of the memo's own form the native
  // control takes them some megabytes at a time and when the event is over,
  // all as one update to undo; at any other time, at once.
  TStrings* const Lines;
  // All the text, lines separated by "\n".
  std::string Text();
  // Hands lines added since the last update to the native control.
  void FlushPending() override;

  void DescribeProperties(formkit::PropertyList& properties) override;

 protected:
  std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) override;

 private:
  // True while lines wait for the end of an event of the memo's own form.
  bool Gathering();
  // Hands the lines added since the last update to the native control, if
  // there is one, and gives back the room of the last piece, emptied, for
  // the lines to come.
  std::string HandOver();

  formkit::NativeMemo* nativeMemo_ = nullptr;
  // Lines of the event under way have gone to the native control already.
  bool handedOverInEvent_ = false;
};
