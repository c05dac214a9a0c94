#include "system_call_faults.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The allocator's replacement would clash with ThreadSanitizer's own.
#if defined(__SANITIZE_THREAD__)
#define ALLOCATOR_SEAM 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ALLOCATOR_SEAM 0
#endif
#endif
#ifndef ALLOCATOR_SEAM
#define ALLOCATOR_SEAM 1
#endif

namespace {

std::span<const Fault> FaultsFor(SystemCall call) {
  static constexpr Fault kRefused[] = {Fault::Refused};
  static constexpr Fault kSend[] = {Fault::Refused, Fault::Interrupted, Fault::Late};
  static constexpr Fault kReceive[] = {Fault::Refused, Fault::Interrupted, Fault::Late, Fault::CutShort, Fault::Lost};
  static constexpr Fault kWait[] = {Fault::Refused, Fault::Interrupted, Fault::Late};
  switch (call) {
    case SystemCall::Send:
      return kSend;
    case SystemCall::Receive:
      return kReceive;
    case SystemCall::Wait:
      return kWait;
    case SystemCall::Allocation:
      if (!ALLOCATOR_SEAM) return {};
      return kRefused;
    case SystemCall::Socket:
    case SystemCall::Bind:
    case SystemCall::SetOption:
      return kRefused;
  }
  return {};
}

// One scope's plan and what came of it. Plain data: the allocator reads it.
struct Plan {
  unsigned calls = 0;
  unsigned at = 0;  // 0: count only
  std::size_t variant = 0;
  bool injected = false;
  SystemCall call = SystemCall::Socket;
  Fault fault = Fault::Refused;
};

thread_local Plan* plan = nullptr;
// Set while this seam runs code of its own, which must not count.
thread_local bool inside = false;

// How far the monotonic clock has been moved on, by late calls.
std::atomic<std::int64_t> lateNanoseconds{0};
constexpr std::int64_t kLate = 2'000'000'000;  // past the reader's one second

thread_local unsigned emptyReceivesLeft = 0;
thread_local std::function<void()> afterEmptyReceive;

std::atomic<bool> refusingAnnouncements{false};
// Plain, so that it is set before any constructor runs.
void (*requestObserver)(const nlmsghdr&) = nullptr;

// Counts a call of this thread; the fault it is to meet, if any.
std::optional<Fault> Meet(SystemCall call) {
  if (plan == nullptr || inside) return std::nullopt;
  if (++plan->calls != plan->at) return std::nullopt;
  const std::span<const Fault> faults = FaultsFor(call);
  if (plan->variant >= faults.size()) return std::nullopt;
  plan->injected = true;
  plan->call = call;
  plan->fault = faults[plan->variant];
  return plan->fault;
}

// Fails a call with `error`.
template <typename Result>
Result Failing(int error) {
  errno = error;
  return Result{-1};
}

// The common faults of a call that returns -1 on failure; `run` makes the
// call itself. `refusal` is the errno the call gives when short of room;
// `room`, what a call that receives a datagram has room for.
template <typename Run>
auto Faulted(SystemCall call, int refusal, Run&& run, std::size_t room = 0) -> decltype(run()) {
  using Result = decltype(run());
  const std::optional<Fault> fault = Meet(call);
  if (!fault) return run();
  switch (*fault) {
    case Fault::Refused:
      return Failing<Result>(refusal);
    case Fault::Interrupted:
      return Failing<Result>(EINTR);
    case Fault::Lost:
      return Failing<Result>(ENOBUFS);
    case Fault::Late: {
      const Result result = run();
      const int error = errno;
      lateNanoseconds += kLate;
      errno = error;
      return result;
    }
    case Fault::CutShort: {
      // As MSG_TRUNC tells of a datagram larger than the room it was read
      // into: its whole length, of which only the room's worth arrived.
      const Result result = run();
      return result > 0 ? static_cast<Result>(room) + result : result;
    }
  }
  return run();
}

}  // namespace

std::span<const Fault> FaultsOf(SystemCall call) { return FaultsFor(call); }

std::string Describe(SystemCall call, Fault fault) {
  static const char* const kCalls[] = {"socket", "bind", "setsockopt", "sendto", "receive", "poll", "allocation"};
  static const char* const kFaults[] = {"refused", "interrupted", "late", "cut short", "lost (ENOBUFS)"};
  return std::string(kCalls[static_cast<int>(call)]) + " " + kFaults[static_cast<int>(fault)];
}

FaultInjection::FaultInjection(unsigned at, std::size_t variant) {
  auto* made = new Plan();  // not counted: no plan is in force yet
  made->at = at;
  made->variant = variant;
  plan = made;
}

FaultInjection::~FaultInjection() {
  Plan* made = std::exchange(plan, nullptr);
  delete made;
}

unsigned FaultInjection::calls() const { return plan->calls; }

std::optional<FaultInjection::Injected> FaultInjection::injected() const {
  if (!plan->injected) return std::nullopt;
  return Injected{plan->call, plan->fault};
}

void AfterEmptyReceive(unsigned nth, std::function<void()> action) {
  emptyReceivesLeft = nth;
  afterEmptyReceive = std::move(action);
}

void ObserveRequests(void (*observer)(const nlmsghdr&)) { requestObserver = observer; }

RefusedAnnouncements::RefusedAnnouncements() { refusingAnnouncements = true; }
RefusedAnnouncements::~RefusedAnnouncements() { refusingAnnouncements = false; }

extern "C" int socket(int domain, int type, int protocol) {
  return Faulted(SystemCall::Socket, EMFILE,
                 [&] { return Next<int (*)(int, int, int)>("socket")(domain, type, protocol); });
}

extern "C" int bind(int fd, const sockaddr* address, socklen_t length) {
  if (refusingAnnouncements && address != nullptr && address->sa_family == AF_NETLINK &&
      length >= sizeof(sockaddr_nl) && reinterpret_cast<const sockaddr_nl*>(address)->nl_groups != 0) {
    errno = EPERM;
    return -1;
  }
  return Faulted(SystemCall::Bind, ENOMEM,
                 [&] { return Next<int (*)(int, const sockaddr*, socklen_t)>("bind")(fd, address, length); });
}

extern "C" int setsockopt(int fd, int level, int name, const void* value, socklen_t length) {
  return Faulted(SystemCall::SetOption, ENOMEM, [&] {
    return Next<int (*)(int, int, int, const void*, socklen_t)>("setsockopt")(fd, level, name, value, length);
  });
}

extern "C" ssize_t sendto(int fd, const void* data, std::size_t length, int flags, const sockaddr* to,
                          socklen_t toLength) {
  if (to != nullptr && to->sa_family == AF_NETLINK && length >= sizeof(nlmsghdr) && requestObserver) {
    inside = true;
    requestObserver(*static_cast<const nlmsghdr*>(data));
    inside = false;
  }
  return Faulted(SystemCall::Send, ENOBUFS, [&] {
    return Next<ssize_t (*)(int, const void*, std::size_t, int, const sockaddr*, socklen_t)>("sendto")(
        fd, data, length, flags, to, toLength);
  });
}

extern "C" ssize_t recvmsg(int fd, msghdr* message, int flags) {
  std::size_t room = 0;
  for (std::size_t at = 0; at < message->msg_iovlen; ++at) room += message->msg_iov[at].iov_len;
  return Faulted(
      SystemCall::Receive, ENOMEM, [&] { return Next<ssize_t (*)(int, msghdr*, int)>("recvmsg")(fd, message, flags); },
      room);
}

extern "C" ssize_t recvfrom(int fd, void* buffer, std::size_t length, int flags, sockaddr* from,
                            socklen_t* fromLength) {
  const ssize_t received = Faulted(
      SystemCall::Receive, ENOMEM,
      [&] {
        return Next<ssize_t (*)(int, void*, std::size_t, int, sockaddr*, socklen_t*)>("recvfrom")(
            fd, buffer, length, flags, from, fromLength);
      },
      length);
  if (received < 0 && errno == EAGAIN && emptyReceivesLeft > 0 && --emptyReceivesLeft == 0) {
    const int error = errno;
    std::exchange(afterEmptyReceive, nullptr)();
    errno = error;
  }
  return received;
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
  return Faulted(SystemCall::Wait, ENOMEM,
                 [&] { return Next<int (*)(pollfd*, nfds_t, int)>("poll")(fds, count, timeout); });
}

// Late calls move the monotonic clock on, which every deadline is measured by.
extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  static const auto next = Next<int (*)(clockid_t, timespec*)>("clock_gettime");
  const int result = next(clock, now);
  const std::int64_t late = lateNanoseconds.load(std::memory_order_relaxed);
  if (result == 0 && late != 0 && clock == CLOCK_MONOTONIC) {
    const std::int64_t nanoseconds = now->tv_nsec + late % 1'000'000'000;
    now->tv_sec += static_cast<time_t>(late / 1'000'000'000 + nanoseconds / 1'000'000'000);
    now->tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  }
  return result;
}

#if ALLOCATOR_SEAM
// Every form that pairs with free, so that a sanitizer that checks pairs
// sees malloc and free; the aligned forms stay the runtime's, as a pair.
namespace {
void* Allocate(std::size_t size) {
  if (Meet(SystemCall::Allocation)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
#endif
