// The attributes that follow a netlink message's fixed header, each checked
// for its length before anything reads it; what the kernel sends is not
// trusted until it is.
#pragma once

#include <libmnl/libmnl.h>

#include <cstddef>
#include <cstdint>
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
