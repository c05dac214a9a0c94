// Buttons and multi-line text.
#pragma once

#include <Controls.hpp>
#include <memory>
#include <string>

namespace vcl {
class MemoPeer;
}

class TButton : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::string Caption;

 protected:
  std::unique_ptr<vcl::ControlPeer> MakePeer(vcl::WidgetSet& widgets) override;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TWinControl {
  class TMemoLines;
  std::unique_ptr<TMemoLines> lines_;  // before Lines, which points to it

 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  TScrollStyle ScrollBars = ssNone;
  // Appends line by line; the native control takes them in one update.
  TStrings* const Lines;
  // All the text, lines separated by "\n".
  std::string Text();
  // Hands lines added since the last update to the native control.
  void FlushLines();

 protected:
  std::unique_ptr<vcl::ControlPeer> MakePeer(vcl::WidgetSet& widgets) override;

 private:
  vcl::MemoPeer* memoPeer_ = nullptr;
};
