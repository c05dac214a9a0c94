// Components, the objects every form is made of, and event handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
};

// An event handler; Sender is the object that raised the event.
using TEventHandler = std::function<void(TObject* Sender)>;

// A named object that owns the components given to it, and destroys them,
// last first, when it is destroyed.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner) : owner_(AOwner) {}
  ~TComponent() override { DestroyComponents(); }

  std::string Name;
  TComponent* Owner() const { return owner_; }

  template <typename T>
  T* Own(std::unique_ptr<T> Component) {
    T* owned = Component.get();
    components_.push_back(std::move(Component));
    return owned;
  }

 protected:
  // For a derived destructor whose components need it whole while they go.
  void DestroyComponents() {
    while (!components_.empty()) components_.pop_back();
  }

 private:
  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> components_;
};
