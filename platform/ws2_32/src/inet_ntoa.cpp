#include <winsock2.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Each octet's text and the dot after it, so that an address is four copies
// of four bytes: the C library formats through printf, which was most of a
// listing's cost, and even digit by digit it was a good part.
struct Octet {
  char text[4];
  std::uint8_t length;  // with the dot
};

constexpr std::array<Octet, 256> kOctets = [] {
  std::array<Octet, 256> octets{};
  for (unsigned value = 0; value < 256; ++value) {
    Octet& octet = octets[value];
    if (value >= 100) octet.text[octet.length++] = static_cast<char>('0' + value / 100);
    if (value >= 10) octet.text[octet.length++] = static_cast<char>('0' + value / 10 % 10);
    octet.text[octet.length++] = static_cast<char>('0' + value % 10);
    octet.text[octet.length++] = '.';
  }
  return octets;
}();

}  // namespace

extern "C" char* inet_ntoa(in_addr in) noexcept {
  // Room for the last octet's four bytes too.
  thread_local char text[sizeof "255.255.255.255"];
  std::uint8_t bytes[4];
  std::memcpy(bytes, &in.s_addr, sizeof bytes);
  char* end = text;
  for (const std::uint8_t byte : bytes) {
    std::memcpy(end, kOctets[byte].text, 4);
    end += kOctets[byte].length;
  }
  end[-1] = '\0';
  return text;
}
