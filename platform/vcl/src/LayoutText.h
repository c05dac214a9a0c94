// The text of a stored form: objects with a name and a class, their
// properties, and the objects inside them.
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     Font.Style = []
//     object Button1: TButton
//       OnClick = Button1Click
//     end
//   end
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct LayoutValue {
  enum class Kind { Integer, String, Identifier, Set };
  Kind kind = Kind::Integer;
  long long integer = 0;
  std::string text;                  // a string's characters in UTF-8, or an identifier
  std::vector<std::string> members;  // a set's identifiers
};

struct LayoutProperty {
  int line = 0;
  std::string name;  // dotted for a property of a property: Font.Height
  LayoutValue value;
};

struct LayoutObject {
  int line = 0;
  std::string name;
  std::string className;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

class LayoutSyntaxError : public std::runtime_error {
 public:
  LayoutSyntaxError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Reads one object and everything in it; nothing may follow but blanks.
LayoutObject ParseLayout(std::string_view text);
