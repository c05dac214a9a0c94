// The IP-version-neutral socket address of Windows Sockets, for POSIX hosts.
#pragma once

#include <windows.h>

#include <netinet/in.h>
#include <sys/socket.h>

using ADDRESS_FAMILY = USHORT;

typedef union _SOCKADDR_INET {
  sockaddr_in Ipv4;
  sockaddr_in6 Ipv6;
  ADDRESS_FAMILY si_family;
} SOCKADDR_INET;
