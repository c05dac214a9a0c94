// What a native toolkit does for the component model: one peer per control,
// made from the control's properties, and the event loop. The model calls
// nothing else native, so a second toolkit needs only another WidgetSet.
#pragma once

#include <Controls.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm;
class TPanel;
class TButton;
class TMemo;

namespace vcl {

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
};

class MemoPeer : public ControlPeer {
 public:
  // Appends lines joined by "\n", on a new line when the memo holds text.
  virtual void AppendLines(std::string_view lines) = 0;
  virtual std::string Text() const = 0;
};

class FormPeer : public ControlPeer {
 public:
  // The controls that take the focus, in tab order.
  virtual void SetTabChain(const std::vector<ControlPeer*>& chain) = 0;
  // Shows the window with the focus on the first control of the tab chain.
  virtual void Show() = 0;
};

class WidgetSet {
 public:
  virtual ~WidgetSet() = default;
  virtual int PixelsPerInch() const = 0;
  virtual std::unique_ptr<FormPeer> CreateForm(TForm& form) = 0;
  virtual std::unique_ptr<ControlPeer> CreatePanel(TPanel& panel, ControlPeer& parent) = 0;
  virtual std::unique_ptr<ControlPeer> CreateButton(TButton& button, ControlPeer& parent) = 0;
  virtual std::unique_ptr<MemoPeer> CreateMemo(TMemo& memo, ControlPeer& parent) = 0;
  // Runs the event loop until the main form's window closes.
  virtual void Run(TForm& main) = 0;
  // A modal error box that names what went wrong.
  virtual void ShowException(std::string_view message) = 0;
};

// Made by the native toolkit that the program links; fails with an exception
// when it cannot start, for example without a display.
std::unique_ptr<WidgetSet> CreateWidgetSet();

}  // namespace vcl
