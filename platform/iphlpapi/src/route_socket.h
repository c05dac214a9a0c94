// A socket on the kernel's routing netlink that runs dumps.
#pragma once

#include <libmnl/libmnl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "reply.h"

// When a read of the table gives up: every wait of one read shares it.
using Deadline = std::chrono::steady_clock::time_point;

class RouteSocket {
 public:
  // The kernel dumps in datagrams of up to 32 KiB unless a message needs more.
  static constexpr std::size_t kUsualDatagram = 32768;

  // Reads into a buffer of `bufferSize` bytes. Asks the kernel to check
  // requests strictly, which lets a dump of addresses name one link.
  explicit RouteSocket(std::size_t bufferSize = kUsualDatagram);
  ~RouteSocket();
  RouteSocket(const RouteSocket&) = delete;
  RouteSocket& operator=(const RouteSocket&) = delete;

  // Sends `request` as a dump and feeds every message of the reply to
  // `onMessage`. Only datagrams from the kernel are read; others are dropped.
  // A datagram larger than the buffer makes it Interrupted: the dump is to
  // start over on a new socket, whose buffer will hold it. A reply that has
  // not come by `deadline` makes it Failed.
  // With `readAcross`, a dump the kernel flags is read to its end all the same.
  ReplyStatus Dump(nlmsghdr& request, mnl_cb_t onMessage, void* context, Deadline deadline, bool readAcross = false);

  // The buffer the next socket needs: this one's, or the datagram that did
  // not fit it.
  std::size_t needed() const { return needed_; }
  // The kernel filters dumps by link (Linux 4.20 and later).
  bool strict() const { return strict_; }

 private:
  mnl_socket* socket_ = nullptr;
  std::uint32_t portid_ = 0;
  std::uint32_t sequence_ = 0;
  bool strict_ = false;
  // Not zeroed: the kernel writes what is read, and pages never written are never touched.
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_;
  std::size_t needed_;
};

// Runs a dump until one goes from start to end uninterrupted, each try on the
// socket of the last unless the kernel's flag or a datagram too large for the
// buffer cut that one short: the rest of that dump is still on its way there.
// `restart` forgets what a try collected. Done, or Failed when a dump failed
// or none ended by `deadline`: then the socket is gone, with whatever of the
// dump was still on its way to it. With `readAcross`, a dump the kernel flags
// is not run again for that.
ReplyStatus DumpWhole(std::unique_ptr<RouteSocket>& socket, nlmsghdr& request, mnl_cb_t onMessage, void* context,
                      const std::function<void()>& restart, Deadline deadline, bool readAcross = false);
