// What the layout reader asks of a control: the stored properties and
// events it reads, each with the kind of value it takes, and the classes it
// can be made from by name. A control describes itself, so the reader stays
// the same when a control is added.
#pragma once

#include <formkit/appearance.h>
#include <formkit/component.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TComponent;
class TControl;

namespace formkit {

// Beyond what the platform's controls take, in pixels.
constexpr int kLargestCoordinate = 32767;

// One stored property or event: its name, what it takes, and where it goes.
struct Property {
  enum class Kind { Number, Text, Boolean, Color, Choice, Event };
  std::string name;
  Kind kind;
  int least = 0, most = 0;                           // Number: the range
  std::vector<std::pair<std::string, int>> choices;  // Choice: the names and their values
  std::function<void(int)> setNumber;                // Number, Boolean (0 or 1), Color, Choice
  std::function<void(std::string)> setText;          // Text
  std::function<void(TEventHandler)> setHandler;     // Event: the handler the layout names
};

class PropertyList {
 public:
  PropertyList& Number(std::string name, int& field, int least, int most) {
    return Add({std::move(name), Property::Kind::Number, least, most, {}, [&field](int v) { field = v; }, {}, {}});
  }
  // A position, in pixels.
  PropertyList& Coordinate(std::string name, int& field) {
    return Number(std::move(name), field, -kLargestCoordinate - 1, kLargestCoordinate);
  }
  // A size, in pixels.
  PropertyList& Extent(std::string name, int& field) { return Number(std::move(name), field, 0, kLargestCoordinate); }
  PropertyList& Text(std::string name, std::string& field) {
    return Add(
        {std::move(name), Property::Kind::Text, 0, 0, {}, {}, [&field](std::string v) { field = std::move(v); }, {}});
  }
  PropertyList& Boolean(std::string name, bool& field) {
    return Add({std::move(name), Property::Kind::Boolean, 0, 1, {}, [&field](int v) { field = v != 0; }, {}, {}});
  }
  PropertyList& Color(std::string name, TColor& field) {
    return Add({std::move(name), Property::Kind::Color, 0, 0, {}, [&field](int v) { field = v; }, {}, {}});
  }
  // One of a set of named values, such as an enumeration's.
  template <typename E>
  PropertyList& Choice(std::string name, E& field, std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<std::string, int>> choices;
    for (const auto& [text, value] : names) choices.emplace_back(text, static_cast<int>(value));
    return Add({std::move(name),
                Property::Kind::Choice,
                0,
                0,
                std::move(choices),
                [&field](int v) { field = static_cast<E>(v); },
                {},
                {}});
  }

  // An event, stored by the name of the form's handler that it runs.
  PropertyList& Event(std::string name, TEventHandler& field) {
    return Add({std::move(name), Property::Kind::Event, 0, 0, {}, {}, {}, [&field](TEventHandler handler) {
                  field = std::move(handler);
                }});
  }

  const Property* Find(std::string_view name) const {
    for (const Property& property : properties_)
      if (property.name == name) return &property;
    return nullptr;
  }

 private:
  PropertyList& Add(Property property) {
    properties_.push_back(std::move(property));
    return *this;
  }
  std::vector<Property> properties_;
};

// A control of the class named `className`, owned by nothing yet, or none
// when no control class has that name.
std::unique_ptr<TControl> CreateControl(std::string_view className, TComponent* owner);

}  // namespace formkit
