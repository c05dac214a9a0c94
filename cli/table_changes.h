// Wakes a watcher when the address table may have changed: on the
// platform's notification of an address change, where it gives them, and on
// a console's control event (Ctrl+C, or SIGINT and SIGTERM), which ends the watch.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

class TableChanges {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Wake { Changed, TimedOut, Stopped };

  TableChanges();
  ~TableChanges();
  TableChanges(const TableChanges&) = delete;
  TableChanges& operator=(const TableChanges&) = delete;

  // False where the platform gives no notifications: then only reading the
  // table again tells of a change.
  bool notified() const { return notification_ != nullptr; }

  // Sleeps until a change is notified (and takes that notice), the watch is
  // stopped, or `until` passes; Clock::time_point::max() waits for ever.
  Wake WaitUntil(Clock::time_point until);

  // What the platform's callbacks say: a change, or an end to the watch.
  void Notice(bool stop);

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool changed_ = false;
  bool stopped_ = false;
  HANDLE notification_ = nullptr;
};
