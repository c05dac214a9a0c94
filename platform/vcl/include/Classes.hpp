// Line lists of the form toolkit.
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
class TStringList final : public TStrings {
 public:
  int Add(std::string_view S) override {
    Items.emplace_back(S);
    return Count() - 1;
  }
  int Count() const { return static_cast<int>(Items.size()); }
  const std::string& operator[](int Index) const { return Items.at(static_cast<std::size_t>(Index)); }
  const std::vector<std::string>& Strings() const { return Items; }

 private:
  std::vector<std::string> Items;
};
