// Components, the objects every form is made of; event handlers; line lists.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  // For a process that is ending: the components are neither destroyed nor owned.
  void AbandonComponents() {
    for (auto& component : components_) static_cast<void>(component.release());
    components_.clear();
  }

 private:
  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

// An ordered list of text lines. Add copies the line in and returns its index.
class TStrings {
 public:
  virtual ~TStrings() = default;
  virtual int Add(std::string_view S) = 0;

 protected:
  TStrings() = default;
  TStrings(const TStrings&) = default;
  TStrings& operator=(const TStrings&) = default;
};

// A line list held in memory.
class TLineList final : public TStrings {
 public:
  int Add(std::string_view S) override {
    items_.emplace_back(S);
    return Count() - 1;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int Index) const { return items_.at(static_cast<std::size_t>(Index)); }
  const std::vector<std::string>& Lines() const { return items_; }

 private:
  std::vector<std::string> items_;
};
