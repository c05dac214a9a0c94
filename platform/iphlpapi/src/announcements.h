// The kernel's announcements of changes to its routing tables, read for what
// they say. The kernel announces a change right after making it, and its own
// flag for a dump that ran across a change (NLM_F_DUMP_INTR) is raised only
// once a generation counter moves, well after the change is visible to a dump
// in progress; so what was announced while a dump ran is what tells whether
// the dump read a table that held still.
#pragma once

#include <libmnl/libmnl.h>

#include <memory>

class Announcements {
 public:
  // Joins the multicast groups in `groups` (RTMGRP_* bits). A sandbox may
  // refuse that: then nothing is ever heard, and joined() says so.
  explicit Announcements(unsigned groups);
  ~Announcements();
  Announcements(Announcements&& other) noexcept;
  Announcements& operator=(Announcements&& other) noexcept;
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  bool joined() const { return socket_ != nullptr; }
  // Readable when something was announced; only while joined().
  int fd() const { return mnl_socket_get_fd(socket_); }

  // Hands every message announced since the last call to `onMessage`, in the
  // kernel's order, and returns without waiting. False when any could not be
  // read whole: dropped on a full queue (ENOBUFS), cut short, malformed, or
  // refused by the callback. What changed is then unknown.
  bool Drain(mnl_cb_t onMessage, void* context);

 private:
  mnl_socket* socket_ = nullptr;
  // Not zeroed: a process that hears nothing never touches its pages.
  std::unique_ptr<char[]> buffer_;
};
