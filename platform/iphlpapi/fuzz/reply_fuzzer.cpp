// Feeds arbitrary bytes to the reply checks and message parsers as if the
// kernel had sent them. The first byte picks the dump, or the links'
// announcements; the rest is a datagram.
#include <cstdint>
#include <vector>

#include "address_rows.h"
#include "link_states.h"
#include "reply.h"

// The request's numbers; a seed must carry them to get past the framing.
constexpr std::uint32_t kSeq = 0x01020304;
constexpr std::uint32_t kPortid = 0x0A0B0C0D;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool links = data[0] & 1, announced = data[0] & 2, readAcross = data[0] & 4;
  // A block of exactly the datagram's size, so a read past it is caught.
  const std::vector<std::uint8_t> datagram(data + 1, data + size);
  if (links && announced) {
    LinkStates states;
    states.EndDump();
    ParseAnnouncements(datagram.data(), datagram.size(), LinkStates::OnLinkAnnouncement, &states);
    states.Connected(1);
  } else if (links) {
    LinkStates states;
    ParseReply(datagram.data(), datagram.size(), kSeq, kPortid, LinkStates::OnLinkMessage, &states);
    states.EndDump();
    states.Connected(1);
  } else {
    AddressRows sink;
    ParseReply(datagram.data(), datagram.size(), kSeq, kPortid, OnAddressMessage, &sink, readAcross);
  }
  return 0;
}
