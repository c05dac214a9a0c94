#include "table_changes.h"

#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include <atomic>

namespace {

// The watch a console's control event stops: there is one at a time.
std::atomic<TableChanges*> watching{nullptr};

VOID WINAPI OnAddressChange(PVOID changes, PMIB_UNICASTIPADDRESS_ROW, MIB_NOTIFICATION_TYPE) {
  static_cast<TableChanges*>(changes)->Notice(false);
}

BOOL WINAPI OnControl(DWORD) {
  if (TableChanges* watch = watching) watch->Notice(true);
  return TRUE;
}

}  // namespace

TableChanges::TableChanges() {
  watching = this;
  SetConsoleCtrlHandler(OnControl, TRUE);
  if (NotifyUnicastIpAddressChange(AF_INET, OnAddressChange, this, FALSE, &notification_) != NO_ERROR)
    notification_ = nullptr;
}

TableChanges::~TableChanges() {
  if (notification_ != nullptr) CancelMibChangeNotify2(notification_);
  SetConsoleCtrlHandler(OnControl, FALSE);
  watching = nullptr;
}

void TableChanges::Notice(bool stop) {
  {
    const std::lock_guard lock(mutex_);
    (stop ? stopped_ : changed_) = true;
  }
  woken_.notify_one();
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
