// Builds a form from its stored layout, a resource in the program.
//
// The layout is JSON: the form is an object with its "name", its "class",
// its properties, and "controls", the objects inside it, each alike:
//
//   {"name": "Form1", "class": "TForm1", "caption": "Form1",
//    "font": {"face": "ＭＳ ゴシック", "height": -13, "style": ["bold"]},
//    "controls": [
//      {"name": "Button1", "class": "TButton", "events": {"OnClick": "Button1Click"}}]}
#pragma once

#include <formkit/form.h>

#include <string>
#include <string_view>
#include <vector>

namespace formkit {

class LayoutReader {
 public:
  LayoutReader(std::string_view resource, const TFormBindings& bindings);

  // Reads the layout into `form`: its properties, its components (owned by
  // the form) and their bindings. Fails with LayoutError, naming where in the
  // layout and the property, at the first thing it cannot take.
  void Read(TForm& form);
  // The same, from the layout's text rather than the resource.
  void Read(TForm& form, std::string_view text);

 private:
  class Reading;

  std::string resource_;
  const TFormBindings& bindings_;
};

}  // namespace formkit
