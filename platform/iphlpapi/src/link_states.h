// Which interfaces are up and running, and their names: from one dump of the
// links, then from what the kernel announces of them.
#pragma once

#include <libmnl/libmnl.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "announcements.h"
#include "route_socket.h"

class LinkStates {
 public:
  // An mnl_cb_t over a LinkStates, for the messages of a dump.
  static int OnLinkMessage(const nlmsghdr* message, void* states);
  // An mnl_cb_t over LinkStates whose dump ended, for announcements: a link's new
  // state replaces what was held of it, and a deleted link goes.
  static int OnLinkAnnouncement(const nlmsghdr* message, void* states);

  void Clear() { links_.clear(); }
  // Call once every link of a dump is in, before asking about any: orders
  // the links, keeping the later of one read twice.
  void EndDump();
  // True when the interface is administratively up and has a carrier. An
  // interface missing from the dump is not.
  bool Connected(DWORD index) const;
  // The interface's name as the kernel holds it (bytes, not always UTF-8);
  // null for an interface missing from the dump or one the kernel gave none.
  const std::string* Name(DWORD index) const;

  struct Link {
    DWORD index;
    unsigned flags;
    std::string name;
  };
  // The link an RTM_NEWLINK or RTM_DELLINK message describes, or nothing
  // when the message is malformed.
  static std::optional<Link> Read(const nlmsghdr* message);
  // Up, with a carrier.
  static bool Connected(const Link& link);
  // Whether an announcement speaks of the link itself: a bridge announces its
  // ports in a family of its own (AF_BRIDGE), and a port that leaves the
  // bridge is announced deleted there while the link stays.
  static bool OfTheLink(const nlmsghdr* message);

 private:
  const Link* Find(DWORD index) const;

  std::vector<Link> links_;  // by interface index
};

// The links' states as the kernel holds them now. Every link announcement
// carries the link's whole state, so one dump and then what was announced
// since keep them current however often links change: a busy host changes
// its links' counters, MTUs and states all the time.
class LinkView {
 public:
  // Joins the link announcements before anything is read.
  LinkView();

  // Brings the states up to now; a dump the first time and when
  // announcements were lost or cannot be joined. False when a dump failed or
  // none ended by `deadline`.
  bool Refresh(std::unique_ptr<RouteSocket>& socket, Deadline deadline);
  // Takes in what was announced since, without dumping: a queue left to
  // fill would overflow on a busy host and cost a whole dump at the next
  // refresh.
  void Drain();
  const LinkStates& states() const { return states_; }
  LinkStates TakeStates() && { return std::move(states_); }

 private:
  Announcements announcements_;
  LinkStates states_;
  bool current_ = false;
};
