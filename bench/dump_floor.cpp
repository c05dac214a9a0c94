// The floor under a snapshot of the address table: the dumps that
// GetIpAddrTable makes, with the same requests on one socket, each read to
// its end and nothing else done. By default the two a snapshot needs (the
// addresses and the links); with --with-probe, a second address dump first,
// as a size probe and a fill that each dump the addresses would make. Prints
// how many messages each dump held.
#include <libmnl/libmnl.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "dump_requests.h"

namespace {

int Count(const nlmsghdr*, void* context) {
  ++*static_cast<long*>(context);
  return MNL_CB_OK;
}

// The number of messages in the dump, or -1 when it could not be read.
long Dump(mnl_socket* socket, DumpRequest request, unsigned seq) {
  const unsigned portid = mnl_socket_get_portid(socket);
  request.header().nlmsg_seq = seq;
  long messages = 0;
  int status = mnl_socket_sendto(socket, &request.header(), request.header().nlmsg_len) < 0 ? MNL_CB_ERROR : MNL_CB_OK;
  static char buffer[32768];
  while (status == MNL_CB_OK) {
    const ssize_t received = mnl_socket_recvfrom(socket, buffer, sizeof buffer);
    status = received <= 0 ? MNL_CB_ERROR
                           : mnl_cb_run(buffer, static_cast<std::size_t>(received), seq, portid, Count, &messages);
  }
  return status == MNL_CB_STOP ? messages : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool withProbe = argc == 2 && std::strcmp(argv[1], "--with-probe") == 0;
  if (argc > 2 || (argc == 2 && !withProbe)) {
    std::fprintf(stderr, "usage: dump_floor [--with-probe]\n");
    return 2;
  }
  mnl_socket* socket = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC);
  if (socket == nullptr || mnl_socket_bind(socket, 0, MNL_SOCKET_AUTOPID) < 0) {
    std::fprintf(stderr, "dump_floor: cannot open a routing socket\n");
    return 1;
  }
  auto seq = static_cast<unsigned>(std::time(nullptr));
  const long probe = withProbe ? Dump(socket, DumpRequest::Addresses(), ++seq) : 0;
  const long addresses = Dump(socket, DumpRequest::Addresses(), ++seq);
  const long links = Dump(socket, DumpRequest::Links(), ++seq);
  mnl_socket_close(socket);
  if (probe < 0 || addresses < 0 || links < 0) {
    std::fprintf(stderr, "dump_floor: a dump failed\n");
    return 1;
  }
  if (withProbe) std::printf("%ld ", probe);
  std::printf("%ld %ld\n", addresses, links);
  return 0;
}
