/*
 * Turns a stored layout into a live form. Read fetches and parses the text into a tree of objects,
 * applies the root's properties to the form, then walks the children, creating each control,
 * handing it to the form, placing it under its parent and binding it to a member before its own
 * properties are set. Value helpers throw BadValue without a position, and ReadObject adds the
 * line and property name, so callers see EReadError. The names bound so far are shared by the
 * whole walk, which makes a reader good for one form.
 */
#include "FormReader.h"

#include <windows.h>

#include <ExtCtrls.hpp>
#include <StdCtrls.hpp>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "LayoutText.h"

namespace {

// A value the property cannot take; the reader adds where it stood.
class BadValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

int Integer(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::Integer) throw BadValue("expected a number");
  return static_cast<int>(value.integer);
}

// For sizes and tab orders, where 0 is allowed but a negative number is refused.
int Count(const LayoutValue& value) {
  const int number = Integer(value);
  if (number < 0) throw BadValue("expected a number of 0 or more");
  return number;
}

std::string String(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::String) throw BadValue("expected a 'string'");
  return value.text;
}

// Compares names exactly, case included. A miss lists the choices, as in "'Yes' is not one of
// True, False".
template <typename T, std::size_t N>
T Named(const std::string& name, const std::array<std::pair<const char*, T>, N>& names) {
  for (const auto& [known, meaning] : names)
    if (name == known) return meaning;
  std::string choices;
  for (const auto& entry : names) choices += (choices.empty() ? "" : ", ") + std::string(entry.first);
  throw BadValue("'" + name + "' is not one of " + choices);
}

// Only a bare name will do: True is accepted, the quoted 'True' is not.
template <typename T, std::size_t N>
T Enumerated(const LayoutValue& value, const std::array<std::pair<const char*, T>, N>& names) {
  if (value.kind != LayoutValue::Kind::Identifier) throw BadValue("expected a name");
  return Named(value.text, names);
}

bool Boolean(const LayoutValue& value) {
  return Enumerated(value, std::array<std::pair<const char*, bool>, 2>{{{"True", true}, {"False", false}}});
}

// Accepts a number or one of the names below. Blue is the high byte and red the low one, so
// $000000FF is pure red; anything above $00FFFFFF is refused.
TColor Color(const LayoutValue& value) {
  if (value.kind == LayoutValue::Kind::Integer) {
    if (value.integer < 0 || value.integer > 0xFFFFFF) throw BadValue("a colour number is $00BBGGRR");
    return static_cast<TColor>(value.integer);
  }
  return Enumerated(value, std::array<std::pair<const char*, TColor>, 6>{{{"clBtnFace", clBtnFace},
                                                                          {"clBtnText", clBtnText},
                                                                          {"clWindow", clWindow},
                                                                          {"clWindowText", clWindowText},
                                                                          {"clBlack", clBlack},
                                                                          {"clWhite", clWhite}}});
}

// A number and a name can mean the same: 128 and SHIFTJIS_CHARSET give equal results.
TFontCharset Charset(const LayoutValue& value) {
  if (value.kind == LayoutValue::Kind::Integer) {
    if (value.integer < 0 || value.integer > 255) throw BadValue("a character set is 0 to 255");
    return static_cast<TFontCharset>(value.integer);
  }
  return Enumerated(value,
                    std::array<std::pair<const char*, TFontCharset>, 3>{{{"ANSI_CHARSET", ANSI_CHARSET},
                                                                         {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                                                         {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET}}});
}

TFontStyles Styles(const LayoutValue& value) {
  if (value.kind != LayoutValue::Kind::Set) throw BadValue("expected a [set]");
  constexpr std::array<std::pair<const char*, TFontStyle>, 4> names{
      {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}}};
  TFontStyles styles = 0;
  // Members are combined with OR, so a name given twice changes nothing and an empty set leaves 0.
  for (const std::string& member : value.members) styles |= static_cast<TFontStyles>(Named(member, names));
  return styles;
}

TBevelCut Bevel(const LayoutValue& value) {
  return Enumerated(value, std::array<std::pair<const char*, TBevelCut>, 3>{
                               {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}}});
}

// Sets one stored property; false when the component has no such property.
bool Apply(TComponent& component, const std::string& name, const LayoutValue& value, const TNotifyEvent* handler) {
  auto* control = dynamic_cast<TControl*>(&component);
  if (control == nullptr) return false;

  // The comma operator assigns first and then returns true. If the value is bad, the helper throws
  // before the assignment and the field keeps what it had. Left and Top may be negative, unlike
  // Width and Height.
  if (name == "Left") return control->Left = Integer(value), true;
  if (name == "Top") return control->Top = Integer(value), true;
  if (name == "Width") return control->Width = Count(value), true;
  if (name == "Height") return control->Height = Count(value), true;
  if (name == "Color") return control->Color = Color(value), true;
  if (name == "ParentFont") return control->ParentFont = Boolean(value), true;
  if (name.starts_with("Font.")) {
    TFont& font = control->Font;
    // Drops the five characters of "Font.", so "Font.Height" becomes "Height".
    const std::string part = name.substr(5);
    if (part == "Charset")
      font.Charset = Charset(value);
    else if (part == "Color")
      font.Color = Color(value);
    else if (part == "Height")
      font.Height = Integer(value);
    else if (part == "Name")
      font.Name = String(value);
    else if (part == "Style")
      font.Style = Styles(value);
    else
      return false;
    // Reached only when the part was known and its value good. Properties apply in stored order,
    // so a ParentFont = True that comes later switches the parent's font on again.
    control->ParentFont = false;  // a stored font is the control's own
    return true;
  }
  if (name == "OnClick") {
    // The handler is null for an unknown name and also for a value that is not an identifier,
    // since ReadObject looks up identifiers only.
    if (handler == nullptr) throw BadValue("no handler named " + value.text + " in the form");
    control->OnClick = *handler;
    return true;
  }
  // A form has no Align or TabOrder here: both fall through to the end and are reported as unknown
  // properties.
  if (name == "Align" && !dynamic_cast<TForm*>(control))
    return control->Align = Enumerated(value,
                                       std::array<std::pair<const char*, TAlign>, 3>{
                                           {{"alNone", alNone}, {"alTop", alTop}, {"alClient", alClient}}}),
           true;

  auto* winControl = dynamic_cast<TWinControl*>(control);
  if (name == "TabOrder" && winControl != nullptr && !dynamic_cast<TForm*>(control))
    return winControl->TabOrder = Count(value), true;

  // Each class declares its own Caption, so the property has to be set through the concrete type.
  if (auto* form = dynamic_cast<TForm*>(control)) {
    if (name == "Caption") return form->Caption = String(value), true;
    if (name == "ClientWidth") return form->ClientWidth = Count(value), true;
    if (name == "ClientHeight") return form->ClientHeight = Count(value), true;
    // A stored 0 becomes 1 here and in TextHeight, so neither is 0 after reading and both can
    // serve as divisors. A negative number is still refused by Count.
    if (name == "PixelsPerInch") return form->PixelsPerInch = std::max(1, Count(value)), true;
    if (name == "TextHeight") return form->TextHeight = std::max(1, Count(value)), true;
  } else if (auto* panel = dynamic_cast<TPanel*>(control)) {
    if (name == "Caption") return panel->Caption = String(value), true;
    if (name == "BevelInner") return panel->BevelInner = Bevel(value), true;
    if (name == "BevelOuter") return panel->BevelOuter = Bevel(value), true;
  } else if (auto* button = dynamic_cast<TButton*>(control)) {
    if (name == "Caption") return button->Caption = String(value), true;
  } else if (auto* memo = dynamic_cast<TMemo*>(control)) {
    if (name == "ScrollBars")
      return memo->ScrollBars =
                 Enumerated(value, std::array<std::pair<const char*, TScrollStyle>, 4>{{{"ssNone", ssNone},
                                                                                        {"ssHorizontal", ssHorizontal},
                                                                                        {"ssVertical", ssVertical},
                                                                                        {"ssBoth", ssBoth}}}),
             true;
  }
  return false;
}

// The classes a layout may contain. A new one needs a line here and, for properties of its own, a
// branch in Apply; null tells the caller that the class is unknown.
std::unique_ptr<TControl> Create(const std::string& className, TComponent* owner) {
  if (className == "TPanel") return std::make_unique<TPanel>(owner);
  if (className == "TButton") return std::make_unique<TButton>(owner);
  if (className == "TMemo") return std::make_unique<TMemo>(owner);
  return nullptr;
}

std::string LoadResourceText(const std::string& name) {
  HRSRC found = FindResourceA(nullptr, name.c_str(), RT_RCDATA);
  if (found == nullptr) throw EReadError("resource " + name + " is not in the program");
  const void* data = LockResource(LoadResource(nullptr, found));
  // The length comes from the resource, so the bytes need no terminating zero.
  return std::string(static_cast<const char*>(data), SizeofResource(nullptr, found));
}

}  // namespace

TFormReader::TFormReader(std::string_view resource, const TFormBindings& bindings)
    : resource_(resource), bindings_(bindings) {}

void TFormReader::Read(TForm& form) { Read(form, LoadResourceText(resource_)); }

void TFormReader::Read(TForm& form, std::string_view text) {
  LayoutObject root;
  try {
    root = ParseLayout(text);
  } catch (const LayoutSyntaxError& error) {
    // Syntax errors are rethrown as EReadError, so that callers have one type to catch.
    Fail(error.line(), error.what());
  }
  if (root.className != form.ClassName())
    Fail(root.line, "the form is a " + std::string(form.ClassName()) + ", not a " + root.className);
  form.Name = root.name;
  // The form's own properties are set before any child exists.
  ReadObject(root, form);
  ReadChildren(root, form, form);
  // Bind made sure that each stored component has a member; this is the reverse check, that each
  // bound member got its component. Without it a member could stay unset and be used later as if
  // it pointed to a control.
  for (const auto& binding : bindings_.components_)
    if (std::find(bound_.begin(), bound_.end(), binding.name) == bound_.end())
      Fail(root.line, std::string(form.ClassName()) + "::" + binding.name + " is not in the layout");
}

void TFormReader::ReadObject(const LayoutObject& object, TComponent& component) {
  for (const LayoutProperty& property : object.properties) {
    const TNotifyEvent* handler = nullptr;
    // The lookup runs for each identifier, though only OnClick uses the result: for Align = alTop
    // it normally finds nothing and Apply ignores the null.
    for (const auto& binding : bindings_.handlers_)
      if (property.value.kind == LayoutValue::Kind::Identifier && binding.name == property.value.text)
        handler = &binding.handler;
    try {
      // Fail throws EReadError, which the catch below does not take, so the message gets its
      // position once.
      if (!Apply(component, property.name, property.value, handler))
        Fail(property.line, object.name + "." + property.name + ": " + object.className + " has no such property");
    } catch (const BadValue& error) {
      Fail(property.line, object.name + "." + property.name + ": " + error.what());
    }
  }
}

void TFormReader::ReadChildren(const LayoutObject& object, TWinControl& parent, TForm& form) {
  for (const LayoutObject& child : object.children) {
    std::unique_ptr<TControl> created = Create(child.className, &form);
    if (!created) Fail(child.line, child.name + ": unknown class " + child.className);
    // The form takes ownership before the steps that can fail, so an error further down does not
    // lose the control.
    TControl& control = *form.Own(std::move(created));
    control.Name = child.name;
    // Controls join the parent in layout order, which alignment and equal tab orders depend on.
    control.SetParent(&parent);
    Bind(child, control, form);
    ReadObject(child, control);
    if (auto* container = dynamic_cast<TWinControl*>(&control)) {
      // The parent changes with depth but the owner stays the form, so names must be unique across
      // the whole layout, not just within one panel.
      ReadChildren(child, *container, form);
    } else if (!child.children.empty()) {
      Fail(child.children.front().line, child.name + ": a " + child.className + " holds no controls");
    }
  }
}

void TFormReader::Bind(const LayoutObject& object, TComponent& component, const TForm& form) {
  if (std::find(bound_.begin(), bound_.end(), object.name) != bound_.end())
    Fail(object.line, object.name + ": a second component of that name");
  for (const auto& binding : bindings_.components_) {
    if (binding.name != object.name) continue;
    // The binding casts to the member's type: a stored TMemo for a TButton member yields null,
    // which counts as failure here.
    if (!binding.bind(&component))
      Fail(object.line,
           object.name + ": " + std::string(form.ClassName()) + "::" + object.name + " is not a " + object.className);
    // Recorded only after a successful bind; the duplicate check above and the final check in Read
    // both rely on this list.
    bound_.push_back(object.name);
    return;
  }
  Fail(object.line, object.name + ": " + std::string(form.ClassName()) + " has no member of that name");
}

void TFormReader::Fail(int line, const std::string& message) const {
  throw EReadError(resource_ + " line " + std::to_string(line) + ": " + message);
}
