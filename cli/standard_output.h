// Standard output, gathered into large writes; and line lists that write
// to it or to memory.
#pragma once

#include <line_list.h>

#include <cstddef>
#include <string>
#include <string_view>

class StandardOutput {
 public:
  StandardOutput() { pending_.reserve(kWriteSize + 1024); }

  // A text as large as a write goes out as it is, not copied first.
  void Append(std::string_view text);
  // Writes out what is gathered. False when any write so far failed; errno
  // then says why.
  bool Flush();

 private:
  static constexpr std::size_t kWriteSize = 1 << 16;

  void Write();

  std::string pending_;
};

// Text gathered in memory, to be compared before it is written.
struct TextSink {
  void Append(std::string_view piece) { text.append(piece); }
  std::string text;
};

// A line list whose lines go to `Sink` (StandardOutput or TextSink), each
// ended by a newline.
template <typename Sink>
class SinkLines final : public TStrings {
 public:
  explicit SinkLines(Sink& out) : out_(out) {}

  int Add(std::string_view S) override {
    out_.Append(S);
    out_.Append("\n");
    return count_++;
  }

 private:
  Sink& out_;
  int count_ = 0;
};
