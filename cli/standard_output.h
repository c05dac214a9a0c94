// Standard output, gathered into large writes.
#pragma once

#include <formkit/strings.h>

#include <cstddef>
#include <string>
#include <string_view>

class StandardOutput {
 public:
  StandardOutput() { pending_.reserve(kWriteSize + 1024); }

  void Append(std::string_view text) {
    pending_.append(text);
    if (pending_.size() >= kWriteSize) Write();
  }
  // Writes out what is gathered. False when any write so far failed; errno
  // then says why.
  bool Flush();

 private:
  static constexpr std::size_t kWriteSize = 1 << 16;

  void Write();

  std::string pending_;
};

// A line list whose lines go to standard output.
class StandardOutputLines final : public TStrings {
 public:
  explicit StandardOutputLines(StandardOutput& out) : out_(out) {}

  int Add(std::string_view S) override {
    out_.Append(S);
    out_.Append("\n");
    return count_++;
  }

 private:
  StandardOutput& out_;
  int count_ = 0;
};
