// Windows Sockets names that this program uses, for POSIX hosts. inet_ntoa
// has the platform's contract: network byte order in, dotted-decimal text
// out, in a buffer of the thread's own that the next call reuses. It is the
// C library's function, with a definition of ours that formats without
// printf.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
