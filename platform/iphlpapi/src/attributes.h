// The attributes that follow a netlink message's fixed header, each checked
// for its length before anything reads it; what the kernel sends is not
// trusted until it is. The steps of the walk and the reads of fixed-size
// payloads are libmnl's (mnl_attr_ok, mnl_attr_next, mnl_attr_get_u32 and
// their kin) written out inline: a call into the library for each of them,
// for each of a dump's 100,000 messages, cost more than all else its
// reading does.
#pragma once

#include <libmnl/libmnl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// An attribute the caller reads, and the kind its payload must be.
struct AttributeRule {
  std::uint16_t type;
  mnl_attr_data_type kind;
};

// Finds the attributes that `rules` names, after a fixed header of
// `headerSize` bytes, into the same places of `found` (the last of a type
// wins; one not there stays null). Others are skipped unread. False when one
// that is named is malformed for its kind, or when the attributes do not end
// exactly where the message's payload does.
bool FindAttributes(const nlmsghdr* message, std::size_t headerSize, std::span<const AttributeRule> rules,
                    std::span<const nlattr*> found);

constexpr std::size_t NetlinkAligned(std::size_t length) {
  return (length + MNL_ALIGNTO - 1) / MNL_ALIGNTO * MNL_ALIGNTO;
}

// What follows a message's netlink header, and how long it is: for a
// message whose framing was checked (ParseReply, ParseAnnouncements).
inline const void* MessagePayload(const nlmsghdr* message) {
  return reinterpret_cast<const char*>(message) + NetlinkAligned(sizeof(nlmsghdr));
}
inline std::size_t MessagePayloadLength(const nlmsghdr* message) {
  return message->nlmsg_len - NetlinkAligned(sizeof(nlmsghdr));
}

// An attribute's payload, for one that FindAttributes found.
inline const void* AttributePayload(const nlattr* attribute) {
  return reinterpret_cast<const char*>(attribute) + NetlinkAligned(sizeof(nlattr));
}
inline std::size_t AttributePayloadLength(const nlattr* attribute) {
  return attribute->nla_len - NetlinkAligned(sizeof(nlattr));
}
// The 32-bit payload of an attribute found as MNL_TYPE_U32, as it is stored.
inline std::uint32_t AttributeU32(const nlattr* attribute) {
  std::uint32_t value;
  std::memcpy(&value, AttributePayload(attribute), sizeof value);
  return value;
}
