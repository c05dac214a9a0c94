// A seam at the system calls that reading the table makes, and at the
// allocator, linked into the tests that run against the kernel: a test can
// watch the requests this process sends, and fail one chosen call of its own
// thread in one of the ways the kernel or the machine fails it, then see
// what the next call of the reader makes of what was left.
#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

enum class SystemCall { Socket, Bind, SetOption, Send, Receive, Wait, Allocation };

enum class Fault {
  Refused,      // fails with the error the call gives when the system is short of room
  Interrupted,  // EINTR: a signal came
  Late,         // done, but only after every deadline under way has passed
  CutShort,     // a datagram larger than the room it was read into: only part of it came
  Lost,         // ENOBUFS: what the kernel had to say was dropped on a full queue
};

// The faults a call can meet; none for a call this build cannot fault (the
// allocator under ThreadSanitizer, which brings its own).
std::span<const Fault> FaultsOf(SystemCall call);

std::string Describe(SystemCall call, Fault fault);

// While one is in scope, the calls of the thread that made it are counted;
// given a step, the `at`-th of them (from 1) meets the `variant`-th fault
// that its kind can meet, and it alone. Scopes do not nest.
class FaultInjection {
 public:
  // With `at` 0, counts only.
  explicit FaultInjection(unsigned at = 0, std::size_t variant = 0);
  ~FaultInjection();
  FaultInjection(const FaultInjection&) = delete;
  FaultInjection& operator=(const FaultInjection&) = delete;

  unsigned calls() const;
  struct Injected {
    SystemCall call;
    Fault fault;
  };
  // What was injected: nothing when the step was not reached, or its call
  // cannot meet that variant.
  std::optional<Injected> injected() const;
};

// Runs `action` once, on this thread, right after the `nth` receive from now
// that found nothing waiting (the end of a drain of announcements): what it
// changes is heard by the next drain, not by the one it ended.
void AfterEmptyReceive(unsigned nth, std::function<void()> action);

// Called with every request this process sends on a netlink socket, before it goes.
void ObserveRequests(void (*observer)(const nlmsghdr& request));

// While one is in scope, joining the kernel's announcement groups fails with
// EPERM, as in a sandbox that allows requests but not listening.
class RefusedAnnouncements {
 public:
  RefusedAnnouncements();
  ~RefusedAnnouncements();
  RefusedAnnouncements(const RefusedAnnouncements&) = delete;
  RefusedAnnouncements& operator=(const RefusedAnnouncements&) = delete;
};
