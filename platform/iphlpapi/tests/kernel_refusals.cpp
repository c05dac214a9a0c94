// Preloaded into a program to have the kernel's routing netlink refuse it in
// one way, named by IPADDRTABLE_REFUSE:
//   announcements  joining any multicast group, by bind() or by
//                  NETLINK_ADD_MEMBERSHIP, fails with EPERM, as in a sandbox
//                  that allows requests but not listening;
//   answers        requests are taken and never answered;
//   sockets        a routing socket cannot be opened (other sockets, such as
//                  the display's, can);
//   room           a routing socket's receive queue is held to the kernel's
//                  least, so that a burst of announcements overflows it;
//   waits          the first three waits on two descriptors at once (as a
//                  change notification waits on its announcements and its
//                  cancel) fail with ENOMEM;
//   stall          the second datagram received on a routing socket is held
//                  1.2 s first, past the read's second, once: the read
//                  gives up with the rest of its dump still on its way.
#include <dlfcn.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

bool Refusing(const char* what) {
  const char* refused = std::getenv("IPADDRTABLE_REFUSE");
  return refused != nullptr && std::strcmp(refused, what) == 0;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool ToNetlink(const sockaddr* address) { return address != nullptr && address->sa_family == AF_NETLINK; }

}  // namespace

extern "C" int socket(int domain, int type, int protocol) {
  if (domain == AF_NETLINK && Refusing("sockets")) {
    errno = EACCES;
    return -1;
  }
  return Next<int (*)(int, int, int)>("socket")(domain, type, protocol);
}

extern "C" int bind(int fd, const sockaddr* address, socklen_t length) {
  if (ToNetlink(address) && length >= sizeof(sockaddr_nl) &&
      reinterpret_cast<const sockaddr_nl*>(address)->nl_groups != 0 && Refusing("announcements")) {
    errno = EPERM;
    return -1;
  }
  return Next<int (*)(int, const sockaddr*, socklen_t)>("bind")(fd, address, length);
}

extern "C" int setsockopt(int fd, int level, int name, const void* value, socklen_t length) {
  if (level == SOL_NETLINK && name == NETLINK_ADD_MEMBERSHIP && Refusing("announcements")) {
    errno = EPERM;
    return -1;
  }
  sockaddr_nl address{};
  socklen_t addressLength = sizeof address;
  if (level == SOL_SOCKET && (name == SO_RCVBUF || name == SO_RCVBUFFORCE) && Refusing("room") &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) == 0 && address.nl_family == AF_NETLINK) {
    static const int least = 0;  // the kernel raises it to its floor
    value = &least;
    length = sizeof least;
  }
  return Next<int (*)(int, int, int, const void*, socklen_t)>("setsockopt")(fd, level, name, value, length);
}

extern "C" ssize_t sendto(int fd, const void* data, std::size_t length, int flags, const sockaddr* to,
                          socklen_t toLength) {
  if (ToNetlink(to) && Refusing("answers")) return static_cast<ssize_t>(length);
  return Next<ssize_t (*)(int, const void*, std::size_t, int, const sockaddr*, socklen_t)>("sendto")(
      fd, data, length, flags, to, toLength);
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
  static std::atomic<int> refused{0};
  if (count == 2 && Refusing("waits") && refused.fetch_add(1) < 3) {
    errno = ENOMEM;
    return -1;
  }
  return Next<int (*)(pollfd*, nfds_t, int)>("poll")(fds, count, timeout);
}

extern "C" ssize_t recvmsg(int fd, msghdr* message, int flags) {
  static std::atomic<int> received{0};
  const ssize_t length = Next<ssize_t (*)(int, msghdr*, int)>("recvmsg")(fd, message, flags);
  sockaddr_nl address{};
  socklen_t addressLength = sizeof address;
  if (length > 0 && Refusing("stall") && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) == 0 &&
      address.nl_family == AF_NETLINK && received.fetch_add(1) == 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  return length;
}
