#include "route_socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

// Waits until `fd` has a datagram; false when the deadline passed first.
bool Readable(int fd, Deadline deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

RouteSocket::RouteSocket(std::size_t bufferSize)
    : sequence_(static_cast<std::uint32_t>(std::time(nullptr))),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize)),
      bufferSize_(bufferSize),
      needed_(bufferSize) {
  socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC);
  if (socket_ == nullptr) return;
  if (mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) < 0) {
    mnl_socket_close(socket_);
    socket_ = nullptr;
    return;
  }
  portid_ = mnl_socket_get_portid(socket_);
  const int on = 1;
  strict_ = setsockopt(mnl_socket_get_fd(socket_), SOL_NETLINK, NETLINK_GET_STRICT_CHK, &on, sizeof on) == 0;
}

RouteSocket::~RouteSocket() {
  if (socket_ != nullptr) mnl_socket_close(socket_);
}

ReplyStatus RouteSocket::Dump(nlmsghdr& request, mnl_cb_t onMessage, void* context, Deadline deadline,
                              bool readAcross) {
  if (socket_ == nullptr) return ReplyStatus::Failed;
  do request.nlmsg_seq = ++sequence_;
  while (request.nlmsg_seq == 0);  // zero would match any reply
  request.nlmsg_pid = 0;
  if (mnl_socket_sendto(socket_, &request, request.nlmsg_len) < 0) return ReplyStatus::Failed;

  const int fd = mnl_socket_get_fd(socket_);
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) return ReplyStatus::Failed;
    sockaddr_nl sender{};
    iovec data{buffer_.get(), bufferSize_};
    msghdr header{};
    header.msg_name = &sender;
    header.msg_namelen = sizeof sender;
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    // One read a datagram, straight into the buffer. MSG_TRUNC has it say
    // the datagram's whole length, so that one cut short, and lost, is known:
    // the dump starts over with a buffer that holds it.
    const ssize_t received = recvmsg(fd, &header, MSG_TRUNC | MSG_DONTWAIT);
    if (received < 0) {
      if (errno == EINTR) continue;
      // Most of a dump's datagrams are there when asked for: the wait, a
      // system call of its own, is for the others.
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && Readable(fd, deadline)) continue;
      return ReplyStatus::Failed;
    }
    if (static_cast<std::size_t>(received) > bufferSize_) {
      needed_ = static_cast<std::size_t>(received);
      return ReplyStatus::Interrupted;
    }
    if (header.msg_namelen != sizeof sender || sender.nl_family != AF_NETLINK || sender.nl_pid != 0) continue;

    const ReplyStatus status = ParseReply(buffer_.get(), static_cast<std::size_t>(received), request.nlmsg_seq, portid_,
                                          onMessage, context, readAcross);
    if (status != ReplyStatus::More) return status;
  }
}

ReplyStatus DumpWhole(std::unique_ptr<RouteSocket>& socket, nlmsghdr& request, mnl_cb_t onMessage, void* context,
                      const std::function<void()>& restart, Deadline deadline, bool readAcross) {
  for (;;) {
    restart();
    if (!socket) socket = std::make_unique<RouteSocket>();
    const ReplyStatus status = socket->Dump(request, onMessage, context, deadline, readAcross);
    if (status == ReplyStatus::Done) return status;
    if (status != ReplyStatus::Interrupted) {
      // What is left of a dump given up part-way still comes to this socket,
      // where the next dump would take it for its own answer.
      socket.reset();
      return ReplyStatus::Failed;
    }
    socket = std::make_unique<RouteSocket>(socket->needed());
    if (std::chrono::steady_clock::now() >= deadline) return ReplyStatus::Failed;
  }
}
