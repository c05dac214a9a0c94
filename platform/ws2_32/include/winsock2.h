// Windows Sockets names that this program uses, for POSIX hosts: the C
// library's inet_ntoa has the platform's contract (network byte order in,
// dotted-decimal text in a buffer of the library's out).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
