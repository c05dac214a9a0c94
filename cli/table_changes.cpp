#include "table_changes.h"

#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// How long a stop lets a listing under way reach its reader.
constexpr auto kLastWrite = 200ms;

// The watch a console's control event stops: there is one at a time. The
// mutex keeps a control event from reaching a watch that is going away.
std::mutex watchingMutex;
TableChanges* watching = nullptr;

VOID WINAPI OnAddressChange(PVOID changes, PMIB_UNICASTIPADDRESS_ROW, MIB_NOTIFICATION_TYPE) {
  static_cast<TableChanges*>(changes)->Notice(false);
}

VOID WINAPI OnInterfaceChange(PVOID changes, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE) {
  static_cast<TableChanges*>(changes)->Notice(false);
}

BOOL WINAPI OnControl(DWORD) {
  const std::lock_guard lock(watchingMutex);
  if (watching != nullptr) watching->Notice(true);
  return TRUE;
}

}  // namespace

TableChanges::TableChanges() {
  {
    const std::lock_guard lock(watchingMutex);
    watching = this;
  }
  SetConsoleCtrlHandler(OnControl, TRUE);
  if (NotifyUnicastIpAddressChange(AF_INET, OnAddressChange, this, FALSE, &addresses_) != NO_ERROR)
    addresses_ = nullptr;
  if (NotifyIpInterfaceChange(AF_INET, OnInterfaceChange, this, FALSE, &interfaces_) != NO_ERROR) interfaces_ = nullptr;
}

TableChanges::~TableChanges() {
  for (const HANDLE notification : {addresses_, interfaces_})
    if (notification != nullptr) CancelMibChangeNotify2(notification);
  SetConsoleCtrlHandler(OnControl, FALSE);
  const std::lock_guard lock(watchingMutex);
  watching = nullptr;
}

void TableChanges::Notice(bool stop) {
  std::unique_lock lock(mutex_);
  (stop ? stopped_ : changed_) = true;
  woken_.notify_one();
  // Nothing but the end of the process stops a write that waits on its
  // reader; what has not gone out by then is cut, without the listing's end.
  if (stop && !written_.wait_for(lock, kLastWrite, [this] { return !writing_; })) std::_Exit(0);
}

TableChanges::Writing::Writing(TableChanges& changes) : changes_(changes) {
  const std::lock_guard lock(changes_.mutex_);
  allowed_ = !changes_.stopped_;
  changes_.writing_ = allowed_;
}

TableChanges::Writing::~Writing() {
  {
    const std::lock_guard lock(changes_.mutex_);
    changes_.writing_ = false;
  }
  changes_.written_.notify_all();
}

TableChanges::Wake TableChanges::WaitUntil(Clock::time_point until) {
  std::unique_lock lock(mutex_);
  const auto woke = [this] { return changed_ || stopped_; };
  if (until == Clock::time_point::max())
    woken_.wait(lock, woke);
  else if (!woken_.wait_until(lock, until, woke))
    return Wake::TimedOut;
  if (stopped_) return Wake::Stopped;
  changed_ = false;
  return Wake::Changed;
}
