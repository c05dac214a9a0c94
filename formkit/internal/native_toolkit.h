// What a native toolkit does for the component model: one native control per
// control, made from the control's properties, and the event loop. The model
// calls nothing else native, so another platform needs only another
// NativeToolkit.
#pragma once

#include <formkit/control.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TForm;
class TPanel;
class TButton;
class TMemo;

namespace formkit {

class NativeControl {
 public:
  virtual ~NativeControl() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
  // Draws with another font, as after a change of the screen's density.
  virtual void SetFont(const TFont& font) = 0;
};

class NativeMemo : public NativeControl {
 public:
  // Appends the lines of `pieces`, each piece lines joined by "\n" and
  // the pieces joined by "\n" too, on a new line when the memo holds text;
  // as one step to undo with the lines appended last when `continues`.
  virtual void AppendLines(std::span<const std::string> pieces, bool continues) = 0;
  virtual std::string Text() const = 0;
};

class NativeWindow : public NativeControl {
 public:
  // The controls that take the focus, in tab order.
  virtual void SetTabChain(const std::vector<NativeControl*>& chain) = 0;
  // Shows the window with the focus on the first control of the tab chain.
  virtual void Show() = 0;
};

class NativeToolkit {
 public:
  virtual ~NativeToolkit() = default;
  virtual int PixelsPerInch() const = 0;
  virtual std::unique_ptr<NativeWindow> CreateFormWindow(TForm& form) = 0;
  virtual std::unique_ptr<NativeControl> CreatePanel(TPanel& panel, NativeControl& parent) = 0;
  virtual std::unique_ptr<NativeControl> CreateButton(TButton& button, NativeControl& parent) = 0;
  virtual std::unique_ptr<NativeMemo> CreateMemo(TMemo& memo, NativeControl& parent) = 0;
  // Runs the event loop until the main form's window closes.
  virtual void Run(TForm& main) = 0;
  // A modal error box that names what went wrong.
  virtual void ShowException(const char* message) = 0;
  // Shows the wait cursor over the program's windows, or takes it away: an
  // event handler keeps them from taking input while it runs.
  virtual void ShowBusy(bool busy) = 0;
};

// Made by the native toolkit that the program links; fails with an exception
// when it cannot start, for example without a display.
std::unique_ptr<NativeToolkit> StartNativeToolkit();

}  // namespace formkit
