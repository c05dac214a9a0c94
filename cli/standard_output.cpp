#include "standard_output.h"

#include <cstdio>

void StandardOutput::Append(std::string_view text) {
  if (text.size() < kWriteSize) {
    pending_.append(text);
    if (pending_.size() >= kWriteSize) Write();
    return;
  }
  Write();
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void StandardOutput::Write() {
  std::fwrite(pending_.data(), 1, pending_.size(), stdout);
  pending_.clear();
}

bool StandardOutput::Flush() {
  Write();
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
