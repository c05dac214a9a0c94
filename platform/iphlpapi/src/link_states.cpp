#include "link_states.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <new>

int LinkStates::OnLinkMessage(const nlmsghdr* message, void* context) {
  auto& states = *static_cast<LinkStates*>(context);
  if (message->nlmsg_type != RTM_NEWLINK) return MNL_CB_OK;
  if (mnl_nlmsg_get_payload_len(message) < sizeof(ifinfomsg)) return MNL_CB_ERROR;
  const auto* header = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
  // No exception may cross libmnl's C frames.
  try {
    states.flags_.emplace_back(static_cast<DWORD>(header->ifi_index), header->ifi_flags);
  } catch (const std::bad_alloc&) {
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

void LinkStates::Seal() { std::sort(flags_.begin(), flags_.end()); }

bool LinkStates::Connected(DWORD index) const {
  const auto link = std::lower_bound(flags_.begin(), flags_.end(), index,
                                     [](const auto& entry, DWORD wanted) { return entry.first < wanted; });
  if (link == flags_.end() || link->first != index) return false;
  constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
  return (link->second & kLive) == kLive;
}
