// Text as a JSON string.
#pragma once

#include <string>
#include <string_view>

// UTF-16 text as a JSON string, quoted, in UTF-8: quotes, backslashes and
// control characters escaped, each unpaired surrogate written as U+FFFD, so
// that every parser reads it.
std::string JsonString(std::u16string_view text);
