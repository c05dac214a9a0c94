#include "route_socket.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

// A reply that has not come by then will not come.
constexpr timeval kReceiveTimeout{10, 0};

// The kernel dumps in datagrams of up to 32 KiB unless a message needs more.
constexpr std::size_t kUsualDatagram = 32768;

std::uint32_t NextSequence() {
  static std::atomic<std::uint32_t> last{static_cast<std::uint32_t>(std::time(nullptr))};
  std::uint32_t seq;
  do seq = ++last;
  while (seq == 0);  // zero would match any reply
  return seq;
}

}  // namespace

RouteSocket::RouteSocket() : buffer_(kUsualDatagram) {
  socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC);
  if (socket_ == nullptr) return;
  if (mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) < 0 ||
      setsockopt(mnl_socket_get_fd(socket_), SOL_SOCKET, SO_RCVTIMEO, &kReceiveTimeout, sizeof kReceiveTimeout) < 0) {
    mnl_socket_close(socket_);
    socket_ = nullptr;
    return;
  }
  portid_ = mnl_socket_get_portid(socket_);
}

RouteSocket::~RouteSocket() {
  if (socket_ != nullptr) mnl_socket_close(socket_);
}

ReplyStatus RouteSocket::Dump(nlmsghdr& request, mnl_cb_t onMessage, void* context) {
  if (socket_ == nullptr) return ReplyStatus::Failed;
  request.nlmsg_seq = NextSequence();
  request.nlmsg_pid = 0;
  if (mnl_socket_sendto(socket_, &request, request.nlmsg_len) < 0) return ReplyStatus::Failed;

  const int fd = mnl_socket_get_fd(socket_);
  for (;;) {
    // Peek at the size first: a datagram read into too small a buffer is lost.
    const ssize_t pending = recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (pending < 0) {
      if (errno == EINTR) continue;
      return ReplyStatus::Failed;
    }
    if (static_cast<std::size_t>(pending) > buffer_.size()) buffer_.resize(static_cast<std::size_t>(pending));

    sockaddr_nl sender{};
    iovec data{buffer_.data(), buffer_.size()};
    msghdr header{};
    header.msg_name = &sender;
    header.msg_namelen = sizeof sender;
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    const ssize_t received = recvmsg(fd, &header, 0);
    if (received < 0) {
      if (errno == EINTR) continue;
      return ReplyStatus::Failed;
    }
    if (header.msg_flags & MSG_TRUNC) return ReplyStatus::Failed;
    if (header.msg_namelen != sizeof sender || sender.nl_family != AF_NETLINK || sender.nl_pid != 0) continue;

    const ReplyStatus status =
        ParseReply(buffer_.data(), static_cast<std::size_t>(received), request.nlmsg_seq, portid_, onMessage, context);
    if (status != ReplyStatus::More) return status;
  }
}
