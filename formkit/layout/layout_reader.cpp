/*
 * Turns layout JSON into live controls on a form that already exists. The whole text is parsed
 * first, then a Reading walks the tree depth first, creating each control, handing it to the form,
 * binding it to the form's member and setting the properties it describes. The converters at the
 * top know only values and throw BadValue; Reading knows the place and turns that into a
 * LayoutError. The check for members left unbound comes last because it needs the names gathered
 * over the full walk. A failure in the walk stops it at once, and what was already set in the form
 * stays set.
 */
#include <windows.h>

#include <formkit/layout.h>
#include <formkit/properties.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace formkit {
namespace {

// Keys keep the order they are written in, so errors come in reading order.
using Json = nlohmann::ordered_json;

// Deeper than any form has reason to nest, and shallow enough for any stack.
constexpr int kDeepestNesting = 32;

// A value the property cannot take; the reader adds where it stood.
class BadValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Takes whole numbers only: 5.0 is stored as a floating-point value, passes neither branch and is
// refused. `most` must not be negative, since the unsigned branch casts it.
int Number(const Json& value, int least, int most) {
  // Non-negative numbers come as unsigned, which a signed read would wrap.
  bool inRange = false;
  if (value.is_number_unsigned()) {
    const auto number = value.get<unsigned long long>();
    // A `least` of zero or below holds for any unsigned value and must not be cast: -32768 would
    // become a huge number and refuse everything.
    inRange = number <= static_cast<unsigned long long>(most) &&
              (least <= 0 || number >= static_cast<unsigned long long>(least));
  } else if (value.is_number_integer()) {
    const auto number = value.get<long long>();
    inRange = number >= least && number <= most;
  }
  if (!inRange) throw BadValue("expected a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  return value.get<int>();
}

std::string Text(const Json& value) {
  if (!value.is_string()) throw BadValue("expected a string");
  return value.get<std::string>();
}

bool Boolean(const Json& value) {
  if (!value.is_boolean()) throw BadValue("expected true or false");
  return value.get<bool>();
}

// Looks a string up in pairs of name and value, gathering the names passed on the way for the
// error. With alNone, alTop and alClient, "alLeft" gives: "alLeft" is not one of alNone, alTop,
// alClient.
template <typename Names>
auto Named(const Json& value, const Names& names) {
  std::string choices;
  for (const auto& [name, meaning] : names) {
    if (value.is_string() && value.get_ref<const std::string&>() == name) return meaning;
    choices += (choices.empty() ? "" : ", ") + std::string(name);
  }
  throw BadValue((value.is_string() ? "\"" + value.get<std::string>() + "\" is not" : "expected") + " one of " +
                 choices);
}

// A colour by name, or "#RRGGBB".
TColor Color(const Json& value) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    // Length and digits are checked first, so stoul below can neither throw nor stop early. Any
    // other string goes on to the names.
    if (text.size() == 7 && text[0] == '#' &&
        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // TColor keeps red in the lowest byte, so red and blue change places: "#FF8000" is read as
      // 0xFF8000 and returned as 0x0080FF.
      const auto rgb = std::stoul(text.substr(1), nullptr, 16);
      return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    }
  }
  return Named(value, std::array<std::pair<const char*, TColor>, 6>{{{"clBtnFace", clBtnFace},
                                                                     {"clBtnText", clBtnText},
                                                                     {"clWindow", clWindow},
                                                                     {"clWindowText", clWindowText},
                                                                     {"clBlack", clBlack},
                                                                     {"clWhite", clWhite}}});
}

TFontCharset Charset(const Json& value) {
  if (value.is_number()) return static_cast<TFontCharset>(Number(value, 0, 255));
  return Named(value, std::array<std::pair<const char*, TFontCharset>, 3>{{{"ANSI_CHARSET", ANSI_CHARSET},
                                                                           {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                                                           {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET}}});
}

TFontStyles Styles(const Json& value) {
  if (!value.is_array()) throw BadValue("expected a list of styles");
  constexpr std::array<std::pair<const char*, TFontStyle>, 4> names{
      {{"bold", fontBold}, {"italic", fontItalic}, {"underline", fontUnderline}, {"strikeOut", fontStrikeOut}}};
  TFontStyles styles = 0;
  // Styles combine as bits, so repeating one changes nothing and an empty list gives no style at
  // all.
  for (const Json& member : value) styles |= Named(member, names);
  return styles;
}

std::string LoadResourceText(const std::string& name) {
  HRSRC found = FindResourceA(nullptr, name.c_str(), RT_RCDATA);
  if (found == nullptr) throw LayoutError("resource " + name + " is not in the program");
  const void* data = LockResource(LoadResource(nullptr, found));
  // Resource data has no terminating zero, so the length has to come from SizeofResource.
  return std::string(static_cast<const char*>(data), SizeofResource(nullptr, found));
}

// "line L, column C: what" from a syntax error's own message; what the
// parser says of anything else it refuses, such as a number too large for
// any type, after its "[json.exception...]" tag.
std::string ParserError(const Json::exception& error) {
  const std::string what = error.what();
  const auto at = what.find("line ");
  if (at != std::string::npos) return what.substr(at);
  const auto tag = what.find("] ");
  // The leading colon tells Read to join this straight to the resource name, where a "line L" text
  // gets a space first.
  return ": " + (tag == std::string::npos ? what : what.substr(tag + 2));
}

}  // namespace

// One reading of one layout into one form.
class LayoutReader::Reading {
 public:
  Reading(const std::string& resource, const TFormBindings& bindings, TForm& form)
      : resource_(resource), bindings_(bindings), form_(form) {}

  void Root(const Json& root) {
    const std::string className = Required(root, "", "class");
    // The form was made by the caller, so its stored class is only compared, never used to create
    // anything.
    if (className != form_.ClassName())
      Fail("/class", "the form is a " + std::string(form_.ClassName()) + ", not a " + className);
    // The name is set before the properties because their error messages quote it.
    form_.Name = Required(root, "", "name");
    Properties(root, "", form_);
    Controls(root, "", form_, 0);
    // Bind refuses components without a member; this refuses members without a component. Together
    // they make the two sets match one to one.
    for (const auto& binding : bindings_.components_)
      if (std::find(bound_.begin(), bound_.end(), binding.name) == bound_.end())
        Fail("", std::string(form_.ClassName()) + "::" + binding.name + " is not in the layout");
  }

 private:
  // The string `key` of the object at `where`, which every object has.
  std::string Required(const Json& object, const std::string& where, const char* key) {
    // Fail does not return, so each check may rely on the ones before it, and `found` is valid
    // from the second check on.
    if (!object.is_object()) Fail(where, "expected an object");
    const auto found = object.find(key);
    if (found == object.end()) Fail(where, std::string("an object needs a \"") + key + "\"");
    if (!found->is_string() || found->get_ref<const std::string&>().empty())
      Fail(where + "/" + key, std::string("\"") + key + "\" is a name");
    return found->get<std::string>();
  }

  void Properties(const Json& object, const std::string& where, TControl& control) {
    const std::string className = object.at("class").get<std::string>();
    // The list's setters refer to the control's own fields, so it must not outlive the control;
    // here it lasts for one object.
    PropertyList properties;
    control.DescribeProperties(properties);
    for (const auto& [key, value] : object.items()) {
      // These three are read by Root and Controls. Any other key must be "font", "events" or a
      // property the control describes.
      if (key == "name" || key == "class" || key == "controls") continue;
      const std::string path = where + "/" + key;
      try {
        if (key == "font") {
          Font(value, path, control);
        } else if (key == "events") {
          Events(properties, value, path, control);
        } else if (!Apply(properties, key, value)) {
          Fail(path, control.Name + "." + key + ": " + className + " has no such property");
        }
      } catch (const BadValue& error) {
        // Only BadValue is caught, to add the path and the property. A LayoutError from Fail is of
        // another type and passes through with the more exact place it already names.
        Fail(path, control.Name + "." + key + ": " + error.what());
      }
    }
  }

  void Font(const Json& font, const std::string& where, TControl& control) {
    if (!font.is_object()) throw BadValue("expected an object");
    // Only the keys present are changed; the rest of the font keeps the values the control had.
    for (const auto& [key, value] : font.items()) {
      try {
        if (key == "charset")
          control.Font.Charset = Charset(value);
        else if (key == "color")
          control.Font.Color = Color(value);
        else if (key == "height")
          control.Font.Height = Number(value, -kLargestCoordinate, kLargestCoordinate);
        else if (key == "face")
          control.Font.Name = Text(value);
        else if (key == "style")
          control.Font.Style = Styles(value);
        else
          Fail(where + "/" + key, control.Name + ".font." + key + ": a font has no such property");
      } catch (const BadValue& error) {
        Fail(where + "/" + key, control.Name + ".font." + key + ": " + error.what());
      }
    }
    // Even an empty font object gets here. Keys apply in written order, so a "parentFont" of true
    // after "font" still overrides this.
    control.ParentFont = false;  // a stored font is the control's own
  }

  void Events(const PropertyList& properties, const Json& events, const std::string& where, TControl& control) {
    if (!events.is_object()) throw BadValue("expected an object");
    for (const auto& [key, value] : events.items()) {
      const std::string path = where + "/" + key;
      const Property* event = properties.Find(key);
      // The kind is checked as well, so an ordinary property such as "caption" cannot be set from
      // under "events".
      if (event == nullptr || event->kind != Property::Kind::Event)
        Fail(path, control.Name + "." + key + ": no such event");
      if (!value.is_string()) Fail(path, control.Name + "." + key + ": expected a handler's name");
      const TEventHandler* handler = nullptr;
      // The search runs to the end, so of two handlers registered under one name the later one is
      // taken.
      for (const auto& binding : bindings_.handlers_)
        if (binding.name == value.get_ref<const std::string&>()) handler = &binding.handler;
      if (handler == nullptr)
        Fail(path, control.Name + "." + key + ": no handler named " + value.get<std::string>() + " in the form");
      event->setHandler(*handler);
    }
  }

  // Sets one stored property; false when the control has no such property.
  static bool Apply(const PropertyList& properties, const std::string& key, const Json& value) {
    // An event's name counts as unknown here, so writing "OnClick" beside "caption" instead of
    // under "events" is reported as no such property.
    const Property* property = properties.Find(key);
    if (property == nullptr || property->kind == Property::Kind::Event) return false;
    switch (property->kind) {
      case Property::Kind::Number:
        property->setNumber(Number(value, property->least, property->most));
        break;
      case Property::Kind::Text:
        property->setText(Text(value));
        break;
      case Property::Kind::Boolean:
        property->setNumber(Boolean(value) ? 1 : 0);
        break;
      case Property::Kind::Color:
        property->setNumber(Color(value));
        break;
      case Property::Kind::Choice:
        // The choice list pairs names with integers, and the setter casts the integer back to the
        // field's enumeration.
        property->setNumber(Named(value, property->choices));
        break;
      case Property::Kind::Event:  // stored under "events" only
        break;
    }
    return true;
  }

  void Controls(const Json& object, const std::string& where, TParentControl& parent, int depth) {
    const auto found = object.find("controls");
    if (found == object.end()) return;
    const std::string path = where + "/controls";
    if (!found->is_array()) Fail(path, parent.Name + ".controls: expected a list of controls");
    // The form's own list has depth 0, so lists at depths 0 to 31 are read and one at depth 32
    // fails, even when empty.
    if (depth == kDeepestNesting) Fail(path, "controls nested deeper than " + std::to_string(kDeepestNesting));
    for (std::size_t i = 0; i < found->size(); ++i) {
      const Json& child = (*found)[i];
      const std::string at = path + "/" + std::to_string(i);
      const std::string name = Required(child, at, "name");
      const std::string className = Required(child, at, "class");
      // The form owns every control, however deep it sits; the enclosing container is only its
      // parent.
      std::unique_ptr<TControl> created = CreateControl(className, &form_);
      if (!created) Fail(at + "/class", name + ": unknown class " + className);
      // Ownership passes to the form before any further step can throw, so a control that fails
      // later is still owned.
      TControl& control = *form_.Own(std::move(created));
      control.Name = name;
      // SetParent appends, so the order in the layout becomes the order in which Realign stacks
      // alTop controls and TabChain breaks ties.
      control.SetParent(&parent);
      // Bind looks the control up by its Name, which must be set by now.
      Bind(at, control, className);
      Properties(child, at, control);
      if (auto* container = dynamic_cast<TParentControl*>(&control)) Controls(child, at, *container, depth + 1);
    }
  }

  void Bind(const std::string& where, TComponent& component, const std::string& className) {
    const std::string& name = component.Name;
    if (std::find(bound_.begin(), bound_.end(), name) != bound_.end())
      Fail(where + "/name", name + ": a second component of that name");
    for (const auto& binding : bindings_.components_) {
      if (binding.name != name) continue;
      // The binding casts to the member's type and stores the result, so a component of the wrong
      // class leaves the member null and returns false.
      if (!binding.bind(&component))
        Fail(where + "/class", name + ": " + std::string(form_.ClassName()) + "::" + name + " is not a " + className);
      bound_.push_back(name);
      return;
    }
    Fail(where + "/name", name + ": " + std::string(form_.ClassName()) + " has no member of that name");
  }

  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    // `where` is a path of keys and indexes from the root, so a message may start "FORM1 at
    // /controls/0/class: "; the root itself is shown as "/".
    throw LayoutError(resource_ + " at " + (where.empty() ? "/" : where) + ": " + message);
  }

  const std::string& resource_;
  const TFormBindings& bindings_;
  TForm& form_;
  // Names bound so far, used both to refuse duplicates and to find members left over.
  std::vector<std::string> bound_;
};

// The resource name is copied but the bindings are only referred to, so they must outlive the
// reader.
LayoutReader::LayoutReader(std::string_view resource, const TFormBindings& bindings)
    : resource_(resource), bindings_(bindings) {}

void LayoutReader::Read(TForm& form) { Read(form, LoadResourceText(resource_)); }

void LayoutReader::Read(TForm& form, std::string_view text) {
  Json root;
  try {
    // Parsing finishes before the form is touched, so a syntax error leaves the form as it was.
    root = Json::parse(text);
  } catch (const Json::exception& error) {
    const std::string what = ParserError(error);
    throw LayoutError(resource_ + (what.starts_with(":") ? "" : " ") + what);
  }
  Reading(resource_, bindings_, form).Root(root);
  // Fitting needs the complete tree, and is skipped when the reading fails.
  form.FitToScreen();
}

}  // namespace formkit
