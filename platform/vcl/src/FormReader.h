// Builds a form from its stored layout, a resource in the program.
#pragma once

#include <Forms.hpp>
#include <string>
#include <string_view>

struct LayoutObject;

class TFormReader {
 public:
  TFormReader(std::string_view resource, const TFormBindings& bindings);

  // Reads the layout into `form`: its properties, its components (owned by
  // the form) and their bindings. Fails with EReadError, naming the line and
  // the property, at the first thing it cannot take.
  void Read(TForm& form);
  // The same, from the layout's text rather than the resource.
  void Read(TForm& form, std::string_view text);

 private:
  void ReadObject(const LayoutObject& object, TComponent& component);
  void ReadChildren(const LayoutObject& object, TWinControl& parent, TForm& form);
  void Bind(const LayoutObject& object, TComponent& component, const TForm& form);
  [[noreturn]] void Fail(int line, const std::string& message) const;

  std::string resource_;
  const TFormBindings& bindings_;
  std::vector<std::string> bound_;
};
