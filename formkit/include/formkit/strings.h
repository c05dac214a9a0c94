// Line lists: the one thing of the toolkit's that code without a window,
// such as a listing, needs; so it stands alone, header only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
