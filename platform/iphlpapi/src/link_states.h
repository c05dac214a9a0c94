// Which interfaces are up and running: from one dump of the links, then from
// what the kernel announces of them.
#pragma once

#include <libmnl/libmnl.h>
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "announcements.h"
#include "route_socket.h"

class LinkStates {
 public:
  // An mnl_cb_t over a LinkStates, for the messages of a dump.
  static int OnLinkMessage(const nlmsghdr* message, void* states);
  // An mnl_cb_t over sealed LinkStates, for announcements: a link's new
  // state replaces what was held of it, and a deleted link goes.
  static int OnLinkAnnouncement(const nlmsghdr* message, void* states);

  void Clear() { flags_.clear(); }
  // Call once every link of a dump is in, before asking about any.
  void Seal();
  // True when the interface is administratively up and has a carrier. An
  // interface missing from the dump is not.
  bool Connected(DWORD index) const;

 private:
  std::vector<std::pair<DWORD, unsigned>> flags_;  // by interface index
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
  const LinkStates& states() const { return states_; }

 private:
  Announcements news_;
  LinkStates states_;
  bool current_ = false;
};
