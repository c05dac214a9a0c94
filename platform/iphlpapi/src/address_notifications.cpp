/*
 * Delivers IPv4 address changes to a caller's callback from a dedicated thread.
 * NotifyUnicastIpAddressChange builds a Subscription, checks that its descriptors are usable and
 * starts the thread, which polls the kernel's announcements beside an eventfd. The subscription's
 * pointer serves as the handle; cancelling deletes it, which signals the eventfd and joins the
 * thread.
 */
#include <windows.h>
#include <iphlpapi.h>

#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <new>
#include <thread>

#include "address_rows.h"
#include "announcements.h"

namespace {

// One caller's notifications: the address announcements, heard on a thread
// that sleeps until the kernel says something or the caller cancels.
class Subscription {
 public:
  Subscription(PUNICAST_IPADDRESS_CHANGE_CALLBACK callback, PVOID context)
      : callback_(callback), context_(context), cancel_(eventfd(0, EFD_CLOEXEC)) {}
  // Wakes the thread and waits for it before anything it uses is closed or destroyed, so no
  // callback runs once this returns. It must not run on the subscription's own thread, which
  // cannot join itself. Without a started thread only the eventfd needs closing.
  ~Subscription() {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      while (write(cancel_, &one, sizeof one) < 0 && errno == EINTR) {
      }
      thread_.join();
    }
    if (cancel_ >= 0) close(cancel_);
  }
  // The thread holds a pointer to this object, and the destructor closes its descriptor, so a copy
  // would break both.
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  bool ready() const { return news_.joined() && cancel_ >= 0; }
  void Start(bool initialNotification) {
    thread_ = std::thread([this, initialNotification] {
      // The initial call is made on the new thread, before listening starts, so it never overlaps
      // a call for a change.
      if (initialNotification) callback_(context_, nullptr, MibInitialNotification);
      Listen();
    });
  }

 private:
  void Listen() {
    pollfd waits[] = {{news_.fd(), POLLIN, 0}, {cancel_, POLLIN, 0}};
    for (;;) {
      if (poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Cancellation is looked at before the news, so a busy kernel queue cannot delay the end by
      // another round.
      if (waits[1].revents != 0) return;
      // A failed drain means announcements may be missing; the null row tells the caller to read
      // the whole table again.
      if (!news_.Drain(OnAnnouncement, this)) callback_(context_, nullptr, MibInitialNotification);
    }
  }

  static int OnAnnouncement(const nlmsghdr* message, void* context) {
    const auto& self = *static_cast<Subscription*>(context);
    if (message->nlmsg_type != RTM_NEWADDR && message->nlmsg_type != RTM_DELADDR) return MNL_CB_OK;
    bool outOfMemory = false;  // nothing here allocates
    return TakeAddress(message, outOfMemory, [&](const MIB_IPADDRROW& address) {
      MIB_UNICASTIPADDRESS_ROW row{};
      row.Address.Ipv4.sin_family = AF_INET;
      row.Address.Ipv4.sin_addr.s_addr = address.dwAddr;
      row.InterfaceLuid.Value = address.dwIndex;
      row.InterfaceIndex = address.dwIndex;
      row.OnLinkPrefixLength = static_cast<UINT8>(std::popcount(address.dwMask));
      self.callback_(self.context_, &row, message->nlmsg_type == RTM_NEWADDR ? MibAddInstance : MibDeleteInstance);
    });
  }

  PUNICAST_IPADDRESS_CHANGE_CALLBACK callback_;
  PVOID context_;
  Announcements news_{RTMGRP_IPV4_IFADDR};
  int cancel_;
  std::thread thread_;
};

}  // namespace

NETIO_STATUS WINAPI NotifyUnicastIpAddressChange(ADDRESS_FAMILY Family, PUNICAST_IPADDRESS_CHANGE_CALLBACK Callback,
                                                 PVOID CallerContext, BOOLEAN InitialNotification,
                                                 HANDLE* NotificationHandle) {
  if (Callback == nullptr || NotificationHandle == nullptr) return ERROR_INVALID_PARAMETER;
  if (Family != AF_INET) return ERROR_NOT_SUPPORTED;
  try {
    auto* subscription = new Subscription(Callback, CallerContext);
    // The constructor reports no failure itself, so this has to be asked before the thread starts
    // polling.
    if (!subscription->ready()) {
      delete subscription;
      return ERROR_ACCESS_DENIED;
    }
    subscription->Start(InitialNotification != FALSE);
    *NotificationHandle = subscription;
    return NO_ERROR;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (const std::system_error&) {
    return ERROR_NOT_ENOUGH_MEMORY;  // no thread could be started
  }
}

NETIO_STATUS WINAPI CancelMibChangeNotify2(HANDLE NotificationHandle) {
  if (NotificationHandle == nullptr) return ERROR_INVALID_PARAMETER;
  // The thread has ended when this returns, so the caller may then free its CallerContext.
  delete static_cast<Subscription*>(NotificationHandle);
  return NO_ERROR;
}
