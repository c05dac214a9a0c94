// Interface aliases and address and interface change notifications of the IP Helper API,
// for Linux hosts, with the contracts the platform publishes. <iphlpapi.h>
// includes it, as there.
#pragma once

#include <windows.h>
#include <ws2ipdef.h>

using NET_IFINDEX = ULONG;
using NETIO_STATUS = DWORD;

// The longest alias, in characters, with its terminating NUL.
#define IF_MAX_STRING_SIZE 256
#define NDIS_IF_MAX_STRING_SIZE IF_MAX_STRING_SIZE

// Here a LUID holds the kernel's interface index in Value: a Linux index may
// need more than the platform's 24-bit NetLuidIndex.
typedef union _NET_LUID_LH {
  ULONG64 Value;
  struct {
    ULONG64 Reserved : 24;
    ULONG64 NetLuidIndex : 24;
    ULONG64 IfType : 16;
  } Info;
} NET_LUID_LH, NET_LUID, *PNET_LUID;

// The fields an announcement of the kernel gives, in the platform's order;
// the platform's others (origins, lifetimes, DAD state, scope, creation
// time) are not declared, since nothing here can fill them.
typedef struct _MIB_UNICASTIPADDRESS_ROW {
  SOCKADDR_INET Address;
  NET_LUID InterfaceLuid;
  NET_IFINDEX InterfaceIndex;
  UINT8 OnLinkPrefixLength;
} MIB_UNICASTIPADDRESS_ROW, *PMIB_UNICASTIPADDRESS_ROW;

typedef enum _MIB_NOTIFICATION_TYPE {
  MibParameterNotification,
  MibAddInstance,
  MibDeleteInstance,
  MibInitialNotification,
} MIB_NOTIFICATION_TYPE;

using PUNICAST_IPADDRESS_CHANGE_CALLBACK = VOID(WINAPI*)(PVOID CallerContext, PMIB_UNICASTIPADDRESS_ROW Row,
                                                         MIB_NOTIFICATION_TYPE NotificationType);

// The fields a link's announcement gives; the platform's others (router
// discovery, metrics, offloads) are not declared, since nothing here fills them.
typedef struct _MIB_IPINTERFACE_ROW {
  ADDRESS_FAMILY Family;
  NET_LUID InterfaceLuid;
  NET_IFINDEX InterfaceIndex;
  BOOLEAN Connected;
} MIB_IPINTERFACE_ROW, *PMIB_IPINTERFACE_ROW;

using PIPINTERFACE_CHANGE_CALLBACK = VOID(WINAPI*)(PVOID CallerContext, PMIB_IPINTERFACE_ROW Row,
                                                   MIB_NOTIFICATION_TYPE NotificationType);

// NO_ERROR and the interface's LUID; ERROR_FILE_NOT_FOUND for no interface.
NETIO_STATUS WINAPI ConvertInterfaceIndexToLuid(NET_IFINDEX InterfaceIndex, PNET_LUID InterfaceLuid);

// Writes the interface's alias, NUL-terminated, in at most Length characters:
// here the kernel's name of the link, as the last GetIpAddrTable fill saw it
// where that fill saw the link, else as the kernel holds it now; each byte
// that is not part of UTF-8 becomes U+FFFD. ERROR_NOT_ENOUGH_MEMORY where
// Length is too short, ERROR_FILE_NOT_FOUND where there is no such interface.
NETIO_STATUS WINAPI ConvertInterfaceLuidToAlias(const NET_LUID* InterfaceLuid, PWSTR InterfaceAlias, SIZE_T Length);

// Calls Callback on a thread of its own after each change of the family's
// addresses (AF_INET here), until CancelMibChangeNotify2, which waits for a
// call under way. Here a Row of null with MibInitialNotification also says
// that changes were lost (the kernel's queue overflowed): what changed is
// unknown. Fails where the kernel's announcements cannot be joined.
NETIO_STATUS WINAPI NotifyUnicastIpAddressChange(ADDRESS_FAMILY Family, PUNICAST_IPADDRESS_CHANGE_CALLBACK Callback,
                                                 PVOID CallerContext, BOOLEAN InitialNotification,
                                                 HANDLE* NotificationHandle);
// The same for the family's interfaces: here a link that comes or goes, or
// whose name or connection (up, with a carrier) changes; other changes of a
// link are told once, the first time one is heard of it.
NETIO_STATUS WINAPI NotifyIpInterfaceChange(ADDRESS_FAMILY Family, PIPINTERFACE_CHANGE_CALLBACK Callback,
                                            PVOID CallerContext, BOOLEAN InitialNotification,
                                            HANDLE* NotificationHandle);
// Ends either kind of notification.
NETIO_STATUS WINAPI CancelMibChangeNotify2(HANDLE NotificationHandle);
