/*
 * Encodes UTF-16 as a quoted JSON string in UTF-8, taking one unit at a time, or two where they
 * form a surrogate pair.
 */
#include "json_string.h"

namespace {

// Expects no surrogate: JsonString has replaced or joined them before it calls.
void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string JsonString(std::u16string_view text) {
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (IsHigh(unit) && at + 1 < text.size() && IsLow(text[at + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      AppendUtf8(json, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00));
      ++at;
    } else if (IsHigh(unit) || IsLow(unit)) {
      // Replaces this unit alone, so a high one standing before a whole pair leaves that pair to
      // the next turn.
      AppendUtf8(json, 0xFFFD);
    } else if (unit == u'"' || unit == u'\\') {
      json += '\\';
      json += static_cast<char>(unit);
    } else if (unit < 0x20) {
      json += "\\u00";
      // The unit is below 0x20, so two digits after the zeros hold it: 0x1f ends in "1f".
      json += "0123456789abcdef"[unit >> 4];
      json += "0123456789abcdef"[unit & 0xF];
    } else {
      AppendUtf8(json, unit);
    }
  }
  return json + '"';
}
