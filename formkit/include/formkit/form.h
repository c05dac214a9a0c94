// Forms: top-level windows built from a stored layout.
#pragma once

#include <formkit/control.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace formkit {
class LayoutReader;
class NativeWindow;

// A stored layout that cannot be taken: names the resource, where in it, and
// the property.
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
}  // namespace formkit

// A form's name-to-member bindings, for building it from its stored layout.
class TFormBindings {
 public:
  // The stored component named `name` must exist, be a T, and lands in `member`.
  template <typename T>
  TFormBindings& Component(std::string name, T*& member) {
    components_.push_back({std::move(name), [&member](TComponent* c) { return (member = dynamic_cast<T*>(c)); }});
    return *this;
  }
  // A handler that stored events may name.
  TFormBindings& Handler(std::string name, TEventHandler handler) {
    handlers_.push_back({std::move(name), std::move(handler)});
    return *this;
  }

 private:
  friend class formkit::LayoutReader;
  struct ComponentBinding {
    std::string name;
    std::function<bool(TComponent*)> bind;
  };
  struct HandlerBinding {
    std::string name;
    TEventHandler handler;
  };
  std::vector<ComponentBinding> components_;
  std::vector<HandlerBinding> handlers_;
};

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
  // Creates the native window and its controls, if need be, and shows it
  // with the focus on the first control in tab order.
  void Show();
  // Called by the native window when its client area changes size.
  void ClientResized(int AClientWidth, int AClientHeight);
  void ScaleBy(int M, int D) override;
  // The density rule, for a form laid out at PixelsPerInch shown on a screen
  // at another: every own font follows the screen, and positions and sizes
  // follow the text height the form's font now gives.
  void ScaleForDensity(int ScreenPixelsPerInch);

 protected:
  // Builds the form from the stored layout `resource`, binding what it names.
  void ReadLayout(std::string_view resource, const TFormBindings& bindings);
  std::unique_ptr<formkit::NativeControl> MakeNative(formkit::NativeToolkit& toolkit) override;

 private:
  formkit::NativeWindow* nativeWindow_ = nullptr;
};
