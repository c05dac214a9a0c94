// Forms: top-level windows, and what they need from whoever makes them.
#pragma once

#include <formkit/control.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace formkit {
class NativeWindow;

// What a form needs from whoever made it: the native toolkit that draws it,
// the screen's density, and the running of its controls' event handlers.
// The form takes it from its owner; a form whose owner is no host (a layout
// read in a test, say) draws nothing and runs its handlers as they come.
class FormHost {
 public:
  virtual ~FormHost() = default;
  virtual NativeToolkit* Toolkit() const = 0;
  virtual int ScreenPixelsPerInch() const = 0;
  // Runs an event handler of `form`'s: an exception that escapes it is
  // shown, and the program goes on. Then the form's controls hand what they
  // gathered meanwhile to their native controls (FlushPending).
  virtual void Dispatch(TForm& form, const std::function<void()>& handler) = 0;
  // The form whose event handler runs now, if any.
  virtual const TForm* Dispatching() const = 0;
};
}  // namespace formkit

class TForm : public TParentControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  // The density and the text height the stored layout was made for.
  int PixelsPerInch = 96;
  int TextHeight = 13;

  // The class name the stored layout's root object must carry.
  virtual std::string_view ClassName() const = 0;
  formkit::FormHost* Host() const override { return host_; }
  TForm* OwningForm() override { return this; }
  void DescribeProperties(formkit::PropertyList& properties) override;
  // Creates the native window and its controls, if need be, and shows it
  // with the focus on the first control in tab order.
  void Show();
  // Called by the native window when its client area changes size.
  void ClientResized(int AClientWidth, int AClientHeight);
  void ScaleBy(int M, int D) override;
  // The density rule, for a form laid out at PixelsPerInch shown on a screen
  // at another: every own font follows the screen, and positions and sizes
  // follow the text height the form's font now gives. Each later call starts
  // again from the layout as the first found it, so that any path of
  // densities ends where starting at the last would.
  void ScaleForDensity(int ScreenPixelsPerInch);
  // The density rule for the host's screen, once the layout is read.
  void FitToScreen();
  // The density rule again, for a shown form whose window moved to a screen
  // of another density: fonts, positions and sizes follow, and the controls
  // are laid out anew in the client area the window has.
  void MoveToDensity(int ScreenPixelsPerInch);

 protected:
  std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) override;

 private:
  // What the density rule scales, as the stored layout gave it.
  struct StoredScale {
    int pixelsPerInch, textHeight, clientWidth, clientHeight;
  };

  formkit::FormHost* const host_;
  formkit::NativeWindow* nativeWindow_ = nullptr;
  std::optional<StoredScale> stored_;
};
