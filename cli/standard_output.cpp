#include "standard_output.h"

#include <cstdio>

void StandardOutput::Write() {
  std::fwrite(pending_.data(), 1, pending_.size(), stdout);
  pending_.clear();
}

bool StandardOutput::Flush() {
  Write();
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
