#include <windows.h>
#include <iphlpapi.h>

#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>

#include "address_rows.h"
#include "announcements.h"
#include "link_states.h"
#include "table_reader.h"

namespace {

constexpr auto kRetryAfter = std::chrono::seconds(1);

// One caller's notifications: announcements of some groups, heard on a
// thread that sleeps until the kernel says something or the caller cancels.
// Each kind tells its caller what a message says, in the platform's terms.
class Subscription {
 public:
  explicit Subscription(unsigned groups) : announcements_(groups), cancel_(eventfd(0, EFD_CLOEXEC)) {}
  virtual ~Subscription() {
    Stop();
    if (cancel_ >= 0) close(cancel_);
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  bool ready() const { return announcements_.joined() && cancel_ >= 0; }
  void Start(bool initialNotification) {
    thread_ = std::thread([this, initialNotification] {
      if (initialNotification) Unknown();
      Listen();
    });
  }
  // Waits for a call under way; called before the kind's own part goes.
  void Stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    while (write(cancel_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
  }

 protected:
  // Tells the caller what one announced message says; MNL_CB_ERROR when it
  // cannot be read.
  virtual int Hear(const nlmsghdr* message) = 0;
  // Tells the caller that anything may have changed.
  virtual void Unknown() = 0;
  // After what was announced was told.
  virtual void Told() {}

 private:
  void Listen() {
    pollfd waits[] = {{announcements_.fd(), POLLIN, 0}, {cancel_, POLLIN, 0}};
    for (;;) {
      if (poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        // A wait that failed (the kernel short of memory) may have missed a
        // change: the caller is told that anything may have changed, and
        // told again each second while waiting fails, rather than never again.
        Unknown();
        std::this_thread::sleep_for(kRetryAfter);
        continue;
      }
      if (waits[1].revents != 0) return;
      if (!announcements_.Drain(OnMessage, this)) Unknown();
      Told();
    }
  }

  static int OnMessage(const nlmsghdr* message, void* self) { return static_cast<Subscription*>(self)->Hear(message); }

  Announcements announcements_;
  int cancel_;
  std::thread thread_;
};

class AddressSubscription final : public Subscription {
 public:
  AddressSubscription(PUNICAST_IPADDRESS_CHANGE_CALLBACK callback, PVOID context)
      : Subscription(RTMGRP_IPV4_IFADDR), callback_(callback), context_(context) {}
  ~AddressSubscription() override { Stop(); }
  AddressSubscription(const AddressSubscription&) = delete;
  AddressSubscription& operator=(const AddressSubscription&) = delete;

 private:
  int Hear(const nlmsghdr* message) override {
    if (message->nlmsg_type != RTM_NEWADDR && message->nlmsg_type != RTM_DELADDR) return MNL_CB_OK;
    bool outOfMemory = false;  // nothing here allocates
    return TakeAddress(message, outOfMemory, [&](const MIB_IPADDRROW& address) {
      MIB_UNICASTIPADDRESS_ROW row{};
      row.Address.Ipv4.sin_family = AF_INET;
      row.Address.Ipv4.sin_addr.s_addr = address.dwAddr;
      row.InterfaceLuid.Value = address.dwIndex;
      row.InterfaceIndex = address.dwIndex;
      row.OnLinkPrefixLength = static_cast<UINT8>(std::popcount(address.dwMask));
      callback_(context_, &row, message->nlmsg_type == RTM_NEWADDR ? MibAddInstance : MibDeleteInstance);
    });
  }
  void Unknown() override { callback_(context_, nullptr, MibInitialNotification); }

  PUNICAST_IPADDRESS_CHANGE_CALLBACK callback_;
  PVOID context_;
};

// A link's counters, MTU and queues change all the time on a busy host, and
// each change announces the link's whole state: only a link that comes or
// goes, or whose name or connection changed since it was last heard of, is
// told.
class InterfaceSubscription final : public Subscription {
 public:
  InterfaceSubscription(PIPINTERFACE_CHANGE_CALLBACK callback, PVOID context)
      : Subscription(RTMGRP_LINK), callback_(callback), context_(context) {}
  ~InterfaceSubscription() override { Stop(); }
  InterfaceSubscription(const InterfaceSubscription&) = delete;
  InterfaceSubscription& operator=(const InterfaceSubscription&) = delete;

 private:
  struct Heard {
    bool connected;
    std::string name;
    bool operator==(const Heard&) const = default;
  };

  int Hear(const nlmsghdr* message) override {
    if ((message->nlmsg_type != RTM_NEWLINK && message->nlmsg_type != RTM_DELLINK) || !LinkStates::OfTheLink(message))
      return MNL_CB_OK;
    // No exception may cross libmnl's C frames.
    try {
      std::optional<LinkStates::Link> link = LinkStates::Read(message);
      if (!link) return MNL_CB_ERROR;
      MIB_NOTIFICATION_TYPE type = MibDeleteInstance;
      if (message->nlmsg_type == RTM_DELLINK) {
        heard_.erase(link->index);
      } else {
        Heard now{LinkStates::Connected(*link), std::move(link->name)};
        const auto [at, added] = heard_.try_emplace(link->index, now);
        if (!added && at->second == now) return MNL_CB_OK;
        at->second = std::move(now);
        type = added ? MibAddInstance : MibParameterNotification;
      }
      MIB_IPINTERFACE_ROW row{};
      row.Family = AF_INET;
      row.InterfaceLuid.Value = link->index;
      row.InterfaceIndex = link->index;
      row.Connected = LinkStates::Connected(*link);
      callback_(context_, &row, type);
    } catch (const std::bad_alloc&) {
      return MNL_CB_ERROR;
    }
    return MNL_CB_OK;
  }
  // What was heard before a loss may be out of date.
  void Unknown() override {
    heard_.clear();
    callback_(context_, nullptr, MibInitialNotification);
  }
  // The reader's view of the links hears the same announcements: most change
  // nothing a read shows, and would wait in its queue until it overflowed.
  void Told() override { ProcessReader::DrainLinksUnlessBusy(); }

  PIPINTERFACE_CHANGE_CALLBACK callback_;
  PVOID context_;
  std::unordered_map<DWORD, Heard> heard_;
};

// Starts a subscription made by `make`, in the platform's terms.
template <typename Make>
NETIO_STATUS Subscribe(ADDRESS_FAMILY family, bool haveCallback, BOOLEAN initialNotification, HANDLE* handle,
                       Make&& make) {
  if (!haveCallback || handle == nullptr) return ERROR_INVALID_PARAMETER;
  if (family != AF_INET) return ERROR_NOT_SUPPORTED;
  try {
    std::unique_ptr<Subscription> subscription(make());
    if (!subscription->ready()) return ERROR_ACCESS_DENIED;
    subscription->Start(initialNotification != FALSE);
    // Reads after a change need dump only what changed.
    ProcessReader()->Follow();
    *handle = subscription.release();
    return NO_ERROR;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (const std::system_error&) {
    return ERROR_NOT_ENOUGH_MEMORY;  // no thread could be started
  }
}

}  // namespace

NETIO_STATUS WINAPI NotifyUnicastIpAddressChange(ADDRESS_FAMILY Family, PUNICAST_IPADDRESS_CHANGE_CALLBACK Callback,
                                                 PVOID CallerContext, BOOLEAN InitialNotification,
                                                 HANDLE* NotificationHandle) {
  return Subscribe(Family, Callback != nullptr, InitialNotification, NotificationHandle,
                   [&] { return new AddressSubscription(Callback, CallerContext); });
}

NETIO_STATUS WINAPI NotifyIpInterfaceChange(ADDRESS_FAMILY Family, PIPINTERFACE_CHANGE_CALLBACK Callback,
                                            PVOID CallerContext, BOOLEAN InitialNotification,
                                            HANDLE* NotificationHandle) {
  return Subscribe(Family, Callback != nullptr, InitialNotification, NotificationHandle,
                   [&] { return new InterfaceSubscription(Callback, CallerContext); });
}

NETIO_STATUS WINAPI CancelMibChangeNotify2(HANDLE NotificationHandle) {
  if (NotificationHandle == nullptr) return ERROR_INVALID_PARAMETER;
  delete static_cast<Subscription*>(NotificationHandle);
  ProcessReader()->Unfollow();
  return NO_ERROR;
}
