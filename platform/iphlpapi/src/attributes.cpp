/*
 * Walks the attributes behind a netlink message's fixed header in one pass, checks those a rule
 * names, and hands back pointers into the message itself, valid only as long as its buffer.
 */
#include "attributes.h"

#include <algorithm>

namespace {

// Rounded up because Next steps by aligned lengths: a last attribute of 5 bytes moves the walk by
// 8, which must still land exactly here.
const char* PayloadEnd(const nlmsghdr* message) {
  return reinterpret_cast<const char*>(message) + NetlinkAligned(message->nlmsg_len);
}
// The room left is signed and tested first, so a start past the end fails before the length is
// read; a length of zero would keep the walk in place forever.
bool Whole(const nlattr* attribute, const char* end) {
  const auto left = end - reinterpret_cast<const char*>(attribute);
  return left >= static_cast<std::ptrdiff_t>(sizeof(nlattr)) && attribute->nla_len >= sizeof(nlattr) &&
         attribute->nla_len <= left;
}
const nlattr* Next(const nlattr* attribute) {
  return reinterpret_cast<const nlattr*>(reinterpret_cast<const char*>(attribute) + NetlinkAligned(attribute->nla_len));
}

// mnl_attr_validate's rule, for the kinds of a fixed size: at least that
// many bytes. Other kinds are the library's to judge.
bool Valid(const nlattr* attribute, mnl_attr_data_type kind) {
  switch (kind) {
    case MNL_TYPE_U8:
      return AttributePayloadLength(attribute) >= sizeof(std::uint8_t);
    case MNL_TYPE_U16:
      return AttributePayloadLength(attribute) >= sizeof(std::uint16_t);
    case MNL_TYPE_U32:
      return AttributePayloadLength(attribute) >= sizeof(std::uint32_t);
    case MNL_TYPE_U64:
      return AttributePayloadLength(attribute) >= sizeof(std::uint64_t);
    default:
      return mnl_attr_validate(attribute, kind) >= 0;
  }
}

}  // namespace

bool FindAttributes(const nlmsghdr* message, std::size_t headerSize, std::span<const AttributeRule> rules,
                    std::span<const nlattr*> found) {
  std::fill(found.begin(), found.end(), nullptr);
  const char* const end = PayloadEnd(message);
  const auto* attribute =
      reinterpret_cast<const nlattr*>(static_cast<const char*>(MessagePayload(message)) + NetlinkAligned(headerSize));
  for (; Whole(attribute, end); attribute = Next(attribute)) {
    const auto type = static_cast<std::uint16_t>(attribute->nla_type & NLA_TYPE_MASK);
    const auto rule =
        std::find_if(rules.begin(), rules.end(), [&](const AttributeRule& named) { return named.type == type; });
    if (rule == rules.end()) continue;
    if (!Valid(attribute, rule->kind)) return false;
    // A repeated attribute replaces the earlier one; a rule never met keeps its null.
    found[static_cast<std::size_t>(rule - rules.begin())] = attribute;
  }
  // Stray bytes, or a header longer than the message, leave the walk off the end.
  return reinterpret_cast<const char*>(attribute) == end;
}
