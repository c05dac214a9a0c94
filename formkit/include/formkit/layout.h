// Builds a form from its stored layout, a resource in the program.
//
// The layout is JSON: the form is an object with its "name", its "class",
// its properties, and "controls", the objects inside it, each alike:
//
//   {"name": "Form1", "class": "TForm1", "caption": "Form1",
//    "font": {"face": "ＭＳ ゴシック", "height": -13, "style": ["bold"]},
//    "controls": [
//      {"name": "Button1", "class": "TButton", "events": {"OnClick": "Button1Click"}}]}
//
// The reader knows no control class by name: each class says how it is made
// and which properties it reads (formkit/model/control_classes.cpp), so a new
// control changes nothing here.
#pragma once

#include <formkit/form.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace formkit {
class LayoutReader;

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

namespace formkit {

class LayoutReader {
 public:
  LayoutReader(std::string_view resource, const TFormBindings& bindings);

  // Reads the layout into `form`: its properties, its components (owned by
  // the form) and their bindings, then fits the form to its host's screen.
  // Fails with LayoutError, naming where in the layout and the property, at
  // the first thing it cannot take.
  void Read(TForm& form);
  // The same, from the layout's text rather than the resource.
  void Read(TForm& form, std::string_view text);

 private:
  class Reading;

  std::string resource_;
  const TFormBindings& bindings_;
};

}  // namespace formkit
