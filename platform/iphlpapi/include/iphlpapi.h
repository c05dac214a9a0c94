// The IPv4 address table of the IP Helper API, for Linux hosts, with the
// layout and contract that the platform publishes. Include <windows.h> first,
// as on the platform.
#pragma once

#include <windows.h>

#include <netioapi.h>

#define ANY_SIZE 1

#define MIB_IPADDR_PRIMARY 0x0001
#define MIB_IPADDR_DYNAMIC 0x0004
#define MIB_IPADDR_DISCONNECTED 0x0008
#define MIB_IPADDR_DELETED 0x0040
#define MIB_IPADDR_TRANSIENT 0x0080

// Addresses, masks and broadcast values are in network byte order.
typedef struct _MIB_IPADDRROW {
  DWORD dwAddr;
  DWORD dwIndex;
  DWORD dwMask;
  DWORD dwBCastAddr;
  DWORD dwReasmSize;
  unsigned short unused1;
  unsigned short wType;
} MIB_IPADDRROW, *PMIB_IPADDRROW;

// dwNumEntries rows follow in one block; ANY_SIZE only names the first.
typedef struct _MIB_IPADDRTABLE {
  DWORD dwNumEntries;
  MIB_IPADDRROW table[ANY_SIZE];
} MIB_IPADDRTABLE, *PMIB_IPADDRTABLE;

static_assert(sizeof(MIB_IPADDRROW) == 24);
static_assert(offsetof(MIB_IPADDRTABLE, table) == 4);

// Writes the table into pIpAddrTable when *pdwSize bytes hold it, in the
// kernel's order or, with bOrder, ascending by address. Otherwise stores the
// bytes needed in *pdwSize and returns ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetIpAddrTable(PMIB_IPADDRTABLE pIpAddrTable, PULONG pdwSize, BOOL bOrder);
