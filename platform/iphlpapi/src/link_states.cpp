#include "link_states.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <new>

#include "dump_requests.h"

namespace {

const ifinfomsg* LinkHeader(const nlmsghdr* message) {
  if (mnl_nlmsg_get_payload_len(message) < sizeof(ifinfomsg)) return nullptr;
  return static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
}

bool ByIndex(const std::pair<DWORD, unsigned>& entry, DWORD wanted) { return entry.first < wanted; }

}  // namespace

int LinkStates::OnLinkMessage(const nlmsghdr* message, void* context) {
  auto& states = *static_cast<LinkStates*>(context);
  if (message->nlmsg_type != RTM_NEWLINK) return MNL_CB_OK;
  const ifinfomsg* header = LinkHeader(message);
  if (header == nullptr) return MNL_CB_ERROR;
  // No exception may cross libmnl's C frames.
  try {
    states.flags_.emplace_back(static_cast<DWORD>(header->ifi_index), header->ifi_flags);
  } catch (const std::bad_alloc&) {
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

int LinkStates::OnLinkAnnouncement(const nlmsghdr* message, void* context) {
  auto& flags = static_cast<LinkStates*>(context)->flags_;
  if (message->nlmsg_type != RTM_NEWLINK && message->nlmsg_type != RTM_DELLINK) return MNL_CB_OK;
  const ifinfomsg* header = LinkHeader(message);
  if (header == nullptr) return MNL_CB_ERROR;
  const auto index = static_cast<DWORD>(header->ifi_index);
  const auto link = std::lower_bound(flags.begin(), flags.end(), index, ByIndex);
  const bool held = link != flags.end() && link->first == index;
  if (message->nlmsg_type == RTM_DELLINK) {
    if (held) flags.erase(link);
  } else if (held) {
    link->second = header->ifi_flags;
  } else {
    try {
      flags.emplace(link, index, header->ifi_flags);
    } catch (const std::bad_alloc&) {
      return MNL_CB_ERROR;
    }
  }
  return MNL_CB_OK;
}

void LinkStates::Seal() {
  // A link that came or went while the dump ran may have moved another into
  // it twice; the later one is the newer.
  std::stable_sort(flags_.begin(), flags_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto last =
      std::unique(flags_.rbegin(), flags_.rend(), [](const auto& a, const auto& b) { return a.first == b.first; });
  flags_.erase(flags_.begin(), last.base());
}

bool LinkStates::Connected(DWORD index) const {
  const auto link = std::lower_bound(flags_.begin(), flags_.end(), index, ByIndex);
  if (link == flags_.end() || link->first != index) return false;
  constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
  return (link->second & kLive) == kLive;
}

LinkView::LinkView() : news_(RTMGRP_LINK) {}

bool LinkView::Refresh(std::unique_ptr<RouteSocket>& socket, Deadline deadline) {
  if (current_ && news_.joined() && news_.Drain(LinkStates::OnLinkAnnouncement, &states_)) return true;
  current_ = false;
  for (;;) {
    if (DumpWhole(
            socket, DumpRequest::Links().header(), LinkStates::OnLinkMessage, &states_, [&] { states_.Clear(); },
            deadline) != ReplyStatus::Done)
      return false;
    states_.Seal();
    // What was announced since the watch began is as new as what the dump
    // read, or newer, and the last word on a link is its state now.
    if (news_.Drain(LinkStates::OnLinkAnnouncement, &states_)) {
      current_ = true;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}
