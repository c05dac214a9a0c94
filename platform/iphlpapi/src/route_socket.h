// A socket on the kernel's routing netlink that runs dumps.
#pragma once

#include <libmnl/libmnl.h>

#include <cstdint>
#include <vector>

#include "reply.h"

class RouteSocket {
 public:
  RouteSocket();
  ~RouteSocket();
  RouteSocket(const RouteSocket&) = delete;
  RouteSocket& operator=(const RouteSocket&) = delete;

  // False when the socket could not be opened and bound; Dump then fails.
  explicit operator bool() const { return socket_ != nullptr; }

  // Sends `request` as a dump and feeds every message of the reply to
  // `onMessage`. Only datagrams from the kernel are read; others are dropped.
  ReplyStatus Dump(nlmsghdr& request, mnl_cb_t onMessage, void* context);

 private:
  mnl_socket* socket_ = nullptr;
  std::uint32_t portid_ = 0;
  std::vector<char> buffer_;
};
