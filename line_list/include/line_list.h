// Line lists: the one thing of the toolkit's that code without a window,
// such as a listing or the console program, needs; so it stands alone,
// header only.
#pragma once

#include <string_view>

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
