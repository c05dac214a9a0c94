/*
 * Gathers text in one buffer and passes it to stdout when the next piece would fill or overflow
 * it.
 */
#include "standard_output.h"

#include <cstdio>

StandardOutput::StandardOutput() : gathered_(std::make_unique_for_overwrite<char[]>(kWriteSize)) {}

void StandardOutput::Append(std::string_view text) {
  if (text.size() < kWriteSize - used_) {
    std::char_traits<char>::copy(gathered_.get() + used_, text.data(), text.size());
    used_ += text.size();
    return;
  }
  // Earlier text goes out first to keep the order; the nested Append then finds an empty buffer.
  Write();
  if (text.size() < kWriteSize) {
    Append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void StandardOutput::Write() {
  if (used_ > 0) std::fwrite(gathered_.get(), 1, used_, stdout);
  used_ = 0;
}

bool StandardOutput::Flush() {
  Write();
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
