// Preloaded into the console program to make every socket fail, as on a host
// whose policy forbids netlink.
#include <sys/socket.h>

#include <cerrno>

extern "C" int socket(int, int, int) {
  errno = EACCES;
  return -1;
}
