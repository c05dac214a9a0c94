/*
 * Builds netlink dump requests in place, inside each object's own 64-byte buffer. The constructor
 * writes the netlink header, then a factory appends the fixed header and attributes its type
 * needs, which also grows the message's length.
 */
#include "dump_requests.h"

#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

DumpRequest::DumpRequest(std::uint16_t type) {
  nlmsghdr* header = mnl_nlmsg_put_header(bytes_.data());
  header->nlmsg_type = type;
  header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
}

DumpRequest DumpRequest::Addresses() {
  DumpRequest request(RTM_GETADDR);
  auto* family = static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(&request.header(), sizeof(ifaddrmsg)));
  family->ifa_family = AF_INET;
  return request;
}

DumpRequest DumpRequest::AddressesOf(std::uint32_t index) {
  DumpRequest request = Addresses();
  // Addresses() already appended this ifaddrmsg, so it is edited in place and the length stays
  // right.
  static_cast<ifaddrmsg*>(mnl_nlmsg_get_payload(&request.header()))->ifa_index = index;
  return request;
}

DumpRequest DumpRequest::Links() {
  DumpRequest request(RTM_GETLINK);
  mnl_nlmsg_put_extra_header(&request.header(), sizeof(ifinfomsg));
  // Only the flags are wanted; the counters are most of a link message.
  mnl_attr_put_u32(&request.header(), IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  return request;
}
