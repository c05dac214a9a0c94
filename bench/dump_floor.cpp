// The floor under a snapshot of the address table: the three dumps that
// GetIpAddrTable makes (the addresses for the size, then the addresses and
// the links for the fill), with the same requests on sockets opened the same
// way, each read to its end and nothing else done. Prints how many messages
// each dump held.
#include <libmnl/libmnl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "dump_requests.h"

namespace {

int Count(const nlmsghdr*, void* context) {
  ++*static_cast<long*>(context);
  return MNL_CB_OK;
}

// The number of messages in the dump, or -1 when it could not be read.
long Dump(DumpRequest request) {
  mnl_socket* socket = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC);
  constexpr timeval kReceiveTimeout{10, 0};
  if (socket == nullptr || mnl_socket_bind(socket, 0, MNL_SOCKET_AUTOPID) < 0 ||
      setsockopt(mnl_socket_get_fd(socket), SOL_SOCKET, SO_RCVTIMEO, &kReceiveTimeout, sizeof kReceiveTimeout) < 0)
    return -1;
  const unsigned portid = mnl_socket_get_portid(socket);
  const auto seq = static_cast<unsigned>(std::time(nullptr));
  request.header().nlmsg_seq = seq;
  long messages = 0;
  int status = mnl_socket_sendto(socket, &request.header(), request.header().nlmsg_len) < 0 ? MNL_CB_ERROR : MNL_CB_OK;
  std::vector<char> buffer(32768);
  while (status == MNL_CB_OK) {
    const ssize_t received = mnl_socket_recvfrom(socket, buffer.data(), buffer.size());
    status = received <= 0
                 ? MNL_CB_ERROR
                 : mnl_cb_run(buffer.data(), static_cast<std::size_t>(received), seq, portid, Count, &messages);
  }
  mnl_socket_close(socket);
  return status == MNL_CB_STOP ? messages : -1;
}

}  // namespace

int main() {
  const long probe = Dump(DumpRequest::Addresses());
  const long addresses = Dump(DumpRequest::Addresses());
  const long links = Dump(DumpRequest::Links());
  if (probe < 0 || addresses < 0 || links < 0) {
    std::fprintf(stderr, "dump_floor: a dump failed\n");
    return 1;
  }
  std::printf("%ld %ld %ld\n", probe, addresses, links);
  return 0;
}
