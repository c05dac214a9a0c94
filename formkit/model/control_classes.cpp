#include <formkit/button.h>
#include <formkit/memo.h>
#include <formkit/panel.h>
#include <formkit/properties.h>

namespace formkit {

// The control classes a stored layout may name: a new control adds a line.
std::unique_ptr<TControl> CreateControl(std::string_view className, TComponent* owner) {
  if (className == "TPanel") return std::make_unique<TPanel>(owner);
  if (className == "TButton") return std::make_unique<TButton>(owner);
  if (className == "TMemo") return std::make_unique<TMemo>(owner);
  return nullptr;
}

}  // namespace formkit
