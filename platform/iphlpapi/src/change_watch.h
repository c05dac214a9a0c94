// Tells whether the kernel announced a change to a routing table since the
// watch began. The kernel's own flag for a dump that ran across a change
// (NLM_F_DUMP_INTR) is raised only once its generation counter moves, well
// after the change is visible to a dump in progress: a dump that resumes in a
// list which moved under it can come out with a row missing or twice and
// unflagged. The announcement follows the change at once, so a dump during
// which none came was read from a table that held still.
#pragma once

#include <libmnl/libmnl.h>

class ChangeWatch {
 public:
  // Joins the multicast groups in `groups` (RTMGRP_* bits). A watch that
  // cannot be set up reports a change every time, so that nothing is trusted
  // on its word.
  explicit ChangeWatch(unsigned groups);
  ~ChangeWatch();
  ChangeWatch(ChangeWatch&& other) noexcept;
  ChangeWatch& operator=(ChangeWatch&& other) noexcept;
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // True once the kernel has announced anything in the groups since the watch
  // began, or lost announcements for want of room; stays true.
  bool Changed();

 private:
  mnl_socket* socket_ = nullptr;
  bool changed_ = false;
};
