/*
 * Walks a message's attributes once and looks each up in the rule list, so a result's place in
 * `found` is its rule's position.
 */
#include "attributes.h"

#include <algorithm>

bool FindAttributes(const nlmsghdr* message, std::size_t headerSize, std::span<const AttributeRule> rules,
                    std::span<const nlattr*> found) {
  // `found` needs a place for every rule; clearing it first lets a caller pass an uninitialised
  // array, as LinkStates::Read does.
  std::fill(found.begin(), found.end(), nullptr);
  const auto* const end = static_cast<const char*>(mnl_nlmsg_get_payload_tail(message));
  const auto* attribute = static_cast<const nlattr*>(mnl_nlmsg_get_payload_offset(message, headerSize));
  // The framing was checked: what is left of a message fits in an int.
  const auto left = [&] { return static_cast<int>(end - reinterpret_cast<const char*>(attribute)); };
  for (; mnl_attr_ok(attribute, left()); attribute = mnl_attr_next(attribute)) {
    const std::uint16_t type = mnl_attr_get_type(attribute);
    const auto rule =
        std::find_if(rules.begin(), rules.end(), [&](const AttributeRule& named) { return named.type == type; });
    if (rule == rules.end()) continue;
    if (mnl_attr_validate(attribute, rule->kind) < 0) return false;
    found[static_cast<std::size_t>(rule - rules.begin())] = attribute;
  }
  // The walk also stops at an attribute whose length overruns the message, which leaves the cursor
  // short of the end.
  return reinterpret_cast<const char*>(attribute) == end;
}
