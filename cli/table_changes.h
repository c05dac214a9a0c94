// Wakes a watcher when the address table may have changed: on the
// platform's notifications of address and interface changes (an interface's
// connection sets a flag of its rows, and its name is in the JSON listing),
// where it gives them, and on a console's control event (Ctrl+C, or SIGINT
// and SIGTERM), which ends the watch, even while a listing waits on a reader
// that does not read.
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
  bool notified() const { return addresses_ != nullptr && interfaces_ != nullptr; }

  // Sleeps until a change is notified (and takes that notice), the watch is
  // stopped, or `until` passes; Clock::time_point::max() waits for ever.
  Wake WaitUntil(Clock::time_point until);

  // Held while a listing is written. A stop that comes meanwhile lets the
  // listing finish for a moment, then ends the process with status 0: a
  // reader that does not read would otherwise hold the watch for ever.
  class Writing {
   public:
    explicit Writing(TableChanges& changes);
    ~Writing();
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

    // False when the watch was stopped already: then nothing is to be written.
    bool allowed() const { return allowed_; }

   private:
    TableChanges& changes_;
    bool allowed_;
  };

  // What the platform's callbacks say: a change, or an end to the watch.
  void Notice(bool stop);

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  std::condition_variable written_;
  bool changed_ = false;
  bool stopped_ = false;
  bool writing_ = false;
  HANDLE addresses_ = nullptr;
  HANDLE interfaces_ = nullptr;
};
