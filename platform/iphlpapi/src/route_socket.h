// A socket on the kernel's routing netlink that runs dumps.
#pragma once

#include <libmnl/libmnl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reply.h"

class RouteSocket {
 public:
  // The kernel dumps in datagrams of up to 32 KiB unless a message needs more.
  static constexpr std::size_t kUsualDatagram = 32768;

  // Reads into a buffer of `bufferSize` bytes, or more where a datagram
  // already needed more.
  explicit RouteSocket(std::size_t bufferSize = kUsualDatagram);
  ~RouteSocket();
  RouteSocket(const RouteSocket&) = delete;
  RouteSocket& operator=(const RouteSocket&) = delete;

  // False when the socket could not be opened and bound; Dump then fails.
  explicit operator bool() const { return socket_ != nullptr; }

  // Sends `request` as a dump and feeds every message of the reply to
  // `onMessage`. Only datagrams from the kernel are read; others are dropped.
  // A datagram larger than the buffer makes it Interrupted: the dump is to
  // start over on a new socket, whose buffer will hold it.
  ReplyStatus Dump(nlmsghdr& request, mnl_cb_t onMessage, void* context);

  // How many dumps this process has asked the kernel for, so that a test can
  // tell a dump made from one spared.
  static unsigned long DumpsRequested();

 private:
  mnl_socket* socket_ = nullptr;
  std::uint32_t portid_ = 0;
  std::vector<char> buffer_;
};
