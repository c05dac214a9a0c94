/*
 * Keeps a list of links sorted by index, filled by a dump and then edited in place by
 * announcements. LinkView::Refresh drives this: the dump appends through OnLinkMessage, EndDump
 * sorts and removes duplicates, and only then may OnLinkAnnouncement or Find run, since both
 * search by halves. The announcement socket is joined before the dump, so a change made while the
 * dump runs waits there and is applied afterwards.
 */
#include "link_states.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "attributes.h"
#include "dump_requests.h"

namespace {

bool ByIndex(const LinkStates::Link& link, DWORD wanted) { return link.index < wanted; }

}  // namespace

std::optional<LinkStates::Link> LinkStates::Read(const nlmsghdr* message) {
  if (mnl_nlmsg_get_payload_len(message) < sizeof(ifinfomsg)) return std::nullopt;
  const auto* header = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
  static constexpr AttributeRule kName[] = {{IFLA_IFNAME, MNL_TYPE_STRING}};
  const nlattr* name[1];
  if (!FindAttributes(message, sizeof(ifinfomsg), kName, name)) return std::nullopt;
  LinkStates::Link link{static_cast<DWORD>(header->ifi_index), header->ifi_flags, {}};
  if (name[0] != nullptr) {
    const auto* text = static_cast<const char*>(mnl_attr_get_payload(name[0]));
    // A payload of MNL_TYPE_STRING need not end in a null byte, so its length bounds the search
    // for one.
    link.name.assign(text, strnlen(text, mnl_attr_get_payload_len(name[0])));
  }
  return link;
}

bool LinkStates::Connected(const Link& link) {
  constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
  return (link.flags & kLive) == kLive;
}

bool LinkStates::OfTheLink(const nlmsghdr* message) {
  // One too short for its header is the link's, and malformed.
  return mnl_nlmsg_get_payload_len(message) < sizeof(ifinfomsg) ||
         static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message))->ifi_family == AF_UNSPEC;
}

int LinkStates::OnLinkMessage(const nlmsghdr* message, void* context) {
  auto& states = *static_cast<LinkStates*>(context);
  if (message->nlmsg_type != RTM_NEWLINK) return MNL_CB_OK;
  // No exception may cross libmnl's C frames.
  try {
    std::optional<Link> link = Read(message);
    if (!link) return MNL_CB_ERROR;
    // Appended in order of arrival, which EndDump relies on to tell the later of two entries.
    states.links_.push_back(std::move(*link));
  } catch (const std::bad_alloc&) {
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

int LinkStates::OnLinkAnnouncement(const nlmsghdr* message, void* context) {
  auto& links = static_cast<LinkStates*>(context)->links_;
  if ((message->nlmsg_type != RTM_NEWLINK && message->nlmsg_type != RTM_DELLINK) || !OfTheLink(message))
    return MNL_CB_OK;
  try {
    std::optional<Link> link = Read(message);
    if (!link) return MNL_CB_ERROR;
    const auto at = std::lower_bound(links.begin(), links.end(), link->index, ByIndex);
    const bool held = at != links.end() && at->index == link->index;
    if (message->nlmsg_type == RTM_DELLINK) {
      // A deletion of a link not held is no error: the dump may already have been without it.
      if (held) links.erase(at);
    } else if (held) {
      *at = std::move(*link);
    } else {
      links.insert(at, std::move(*link));
    }
  } catch (const std::bad_alloc&) {
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

void LinkStates::EndDump() {
  // A link that came or went while the dump ran may have moved another into
  // it twice; the later one is the newer.
  std::stable_sort(links_.begin(), links_.end(), [](const Link& a, const Link& b) { return a.index < b.index; });
  // Run backwards, unique keeps the later duplicate and packs what it keeps at the back: from 2
  // (old), 2 (new), 3 it keeps 3 and 2 (new), and the one leftover place at the front is erased.
  const auto last =
      std::unique(links_.rbegin(), links_.rend(), [](const Link& a, const Link& b) { return a.index == b.index; });
  links_.erase(links_.begin(), last.base());
}

// The result points into `links_`, as does the name that Name returns, so a later Clear, EndDump
// or announcement may invalidate it.
const LinkStates::Link* LinkStates::Find(DWORD index) const {
  const auto link = std::lower_bound(links_.begin(), links_.end(), index, ByIndex);
  return link == links_.end() || link->index != index ? nullptr : &*link;
}

bool LinkStates::Connected(DWORD index) const {
  const Link* link = Find(index);
  return link != nullptr && Connected(*link);
}

const std::string* LinkStates::Name(DWORD index) const {
  const Link* link = Find(index);
  return link == nullptr || link->name.empty() ? nullptr : &link->name;
}

LinkView::LinkView() : announcements_(RTMGRP_LINK) {}

void LinkView::Drain() {
  // After a failed drain the states have a gap, so nothing more is applied to them until Refresh
  // has dumped again.
  if (current_) current_ = announcements_.Drain(LinkStates::OnLinkAnnouncement, &states_);
}

bool LinkView::Refresh(std::unique_ptr<RouteSocket>& socket, Deadline deadline) {
  // Drain returns true on a socket that never joined, so without the test of joined() old states
  // would pass for current ones.
  if (current_ && announcements_.joined() && announcements_.Drain(LinkStates::OnLinkAnnouncement, &states_)) return true;
  current_ = false;
  for (;;) {
    if (DumpWhole(
            socket, DumpRequest::Links().header(), LinkStates::OnLinkMessage, &states_, [&] { states_.Clear(); },
            deadline) != ReplyStatus::Done)
      return false;
    states_.EndDump();
    // What was announced since the watch began is as new as what the dump
    // read, or newer, and the last word on a link is its state now.
    if (announcements_.Drain(LinkStates::OnLinkAnnouncement, &states_)) {
      current_ = true;
      return true;
    }
    // Reached only when announcements were lost or unreadable after a complete dump; the next
    // round starts over with a new dump.
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}
