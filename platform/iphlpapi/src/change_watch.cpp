#include "change_watch.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <utility>

ChangeWatch::ChangeWatch(unsigned groups) {
  socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (socket_ != nullptr && mnl_socket_bind(socket_, groups, MNL_SOCKET_AUTOPID) < 0) {
    mnl_socket_close(socket_);
    socket_ = nullptr;
  }
  changed_ = socket_ == nullptr;
}

ChangeWatch::~ChangeWatch() {
  if (socket_ != nullptr) mnl_socket_close(socket_);
}

ChangeWatch::ChangeWatch(ChangeWatch&& other) noexcept
    : socket_(std::exchange(other.socket_, nullptr)), changed_(std::exchange(other.changed_, true)) {}

ChangeWatch& ChangeWatch::operator=(ChangeWatch&& other) noexcept {
  if (this != &other) {
    if (socket_ != nullptr) mnl_socket_close(socket_);
    socket_ = std::exchange(other.socket_, nullptr);
    changed_ = std::exchange(other.changed_, true);
  }
  return *this;
}

bool ChangeWatch::Changed() {
  if (changed_) return true;
  const int fd = mnl_socket_get_fd(socket_);
  // What an announcement says does not matter, only that the kernel sent one:
  // each is read into a few bytes and the rest dropped.
  std::array<char, 16> head;
  for (;;) {
    sockaddr_nl sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t received =
        recvfrom(fd, head.data(), head.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (received < 0) {
      if (errno == EINTR) continue;
      // Nothing waiting: quiet so far. Anything else, such as ENOBUFS for
      // announcements dropped on a full queue, means a change.
      changed_ = errno != EAGAIN && errno != EWOULDBLOCK;
      return changed_;
    }
    if (senderLength == sizeof sender && sender.nl_family == AF_NETLINK && sender.nl_pid == 0) {
      changed_ = true;
      return true;
    }
  }
}
