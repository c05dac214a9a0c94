#include "announcements.h"

#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include "reply.h"

namespace {
// A link's announcement carries its whole state, counters too: a few KiB.
constexpr std::size_t kBufferSize = 32768;
// Room in the kernel for what is announced while a dump of thousands of
// links runs, at thousands of changes a second, before any is lost and the
// dump must be run again. Taken only as announcements wait.
constexpr int kQueueBytes = 8 << 20;
}  // namespace

// The buffer comes first: no room for it must not leave a socket open.
Announcements::Announcements(unsigned groups) : buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
  socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (socket_ != nullptr && mnl_socket_bind(socket_, groups, MNL_SOCKET_AUTOPID) < 0) {
    mnl_socket_close(socket_);
    socket_ = nullptr;
  }
  if (socket_ == nullptr) {
    buffer_.reset();
    return;
  }
  // Past the system's limit where the process may (CAP_NET_ADMIN), else up to it.
  const int fd = mnl_socket_get_fd(socket_);
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &kQueueBytes, sizeof kQueueBytes) != 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kQueueBytes, sizeof kQueueBytes);
}

Announcements::~Announcements() {
  if (socket_ != nullptr) mnl_socket_close(socket_);
}

Announcements::Announcements(Announcements&& other) noexcept
    : socket_(std::exchange(other.socket_, nullptr)), buffer_(std::move(other.buffer_)) {}

Announcements& Announcements::operator=(Announcements&& other) noexcept {
  if (this != &other) {
    if (socket_ != nullptr) mnl_socket_close(socket_);
    socket_ = std::exchange(other.socket_, nullptr);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

bool Announcements::Drain(mnl_cb_t onMessage, void* context) {
  if (socket_ == nullptr) return true;
  const int fd = mnl_socket_get_fd(socket_);
  bool whole = true;
  for (;;) {
    sockaddr_nl sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t received =
        recvfrom(fd, buffer_.get(), kBufferSize, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (received < 0) {
      if (errno == EINTR) continue;
      // Some were dropped on a full queue; those after them are still read,
      // so that the queue is empty for the next call.
      if (errno == ENOBUFS) {
        whole = false;
        continue;
      }
      return whole && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    if (senderLength != sizeof sender || sender.nl_family != AF_NETLINK || sender.nl_pid != 0) continue;
    // Once one is lost the rest are read but not believed.
    if (whole)
      whole = static_cast<std::size_t>(received) <= kBufferSize &&
              ParseAnnouncements(buffer_.get(), static_cast<std::size_t>(received), onMessage, context);
  }
}
