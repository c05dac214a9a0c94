#include <winsock2.h>

#include <cstdint>

// The C library formats through printf, which was most of a listing's cost.
extern "C" char* inet_ntoa(in_addr in) noexcept {
  thread_local char text[sizeof "255.255.255.255"];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&in.s_addr);
  char* end = text;
  for (int i = 0; i < 4; ++i) {
    const unsigned byte = bytes[i];
    if (byte >= 100) *end++ = static_cast<char>('0' + byte / 100);
    if (byte >= 10) *end++ = static_cast<char>('0' + byte / 10 % 10);
    *end++ = static_cast<char>('0' + byte % 10);
    *end++ = i < 3 ? '.' : '\0';
  }
  return text;
}
