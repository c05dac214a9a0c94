// Standard output, gathered into large writes; and a line list that writes
// to it.
#pragma once

#include <line_list.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class StandardOutput {
 public:
  StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // A text as large as a write goes out as it is, not copied first.
  void Append(std::string_view text);
  // The text, then a newline.
  void AppendLine(std::string_view text) {
    if (text.size() < kWriteSize - used_) {
      std::char_traits<char>::copy(gathered_.get() + used_, text.data(), text.size());
      used_ += text.size();
      gathered_[used_++] = '\n';
      return;
    }
    Append(text);
    Append("\n");
  }
  // Writes out what is gathered. False when any write so far failed; errno
  // then says why.
  bool Flush();

 private:
  static constexpr std::size_t kWriteSize = 1 << 16;

  void Write();

  std::unique_ptr<char[]> gathered_;
  std::size_t used_ = 0;
};

// A line list whose lines go to standard output, each ended by a newline.
class OutputLines final : public TStrings {
 public:
  explicit OutputLines(StandardOutput& out) : out_(out) {}

  int Add(std::string_view S) override {
    out_.AppendLine(S);
    return count_++;
  }

 private:
  StandardOutput& out_;
  int count_ = 0;
};
