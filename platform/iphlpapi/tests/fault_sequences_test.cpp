// The reader keeps sockets and views from one read to the next. Each call a
// read makes is faulted in turn, then in long seeded sequences of kernel
// changes, reads, follows and faults: a read is the table or says it cannot
// read it, and once the faults stop the next read is the table.
#include <ReadIpAddrTable.h>
#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <iostream>
#include <new>
#include <optional>
#include <random>
#include <string>

#include "namespace.h"
#include "system_call_faults.h"
#include "test_hosts.h"

namespace {

// A host whose address dumps take several datagrams, so that a fault can
// leave part of one on its way.
void BuildHostWithALargeLink() {
  BuildHosts();
  Ip("link add c0 type ifb");
  Ip("link set c0 up");
  std::string batch = "ip -batch - <<'EOF'\n";
  for (const char* network : {"192.0.2.", "198.51.100."})
    for (int host = 1; host <= 254; ++host)
      batch += "address add " + std::string(network) + std::to_string(host) + "/32 dev c0\n";
  batch += "EOF\n";
  int status = 0;
  Output(batch, &status);
  ASSERT_EQ(status, 0) << "adding c0's addresses";
}

// One read, as the program makes it; nothing when it says it cannot.
// Copied out of the reader's block after the faults' scope, so that no
// allocation of the test's own is faulted.
IpAddrTable Read() {
  try {
    return ReadIpAddrTable();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The names in a folder of /proc: this process's descriptors or threads,
// less the descriptor that reads the folder.
std::set<std::string> Entries(const char* folder) {
  std::set<std::string> names;
  if (DIR* entries = opendir(folder)) {
    while (const dirent* entry = readdir(entries)) names.insert(entry->d_name);
    names.erase(std::to_string(dirfd(entries)));
    closedir(entries);
  }
  names.erase(".");
  names.erase("..");
  return names;
}

// What a descriptor is, for a failure's message.
std::string Describe(const std::set<std::string>& descriptors) {
  std::string said;
  for (const std::string& descriptor : descriptors) {
    std::error_code unknown;
    said +=
        " " + descriptor + " (" + std::filesystem::read_symlink("/proc/self/fd/" + descriptor, unknown).string() + ")";
  }
  return said;
}

// Runs `prepare` (a change of the kernel's, unfaulted, which returns the
// table it leaves), then a read with the `at`-th call of the read faulted in
// each way it can be, then a read with none, for every call of a clean read:
// each faulted read is the table or says it cannot read it; each read after
// it is the table.
template <typename Prepare>
void WalkEveryCall(Prepare&& prepare) {
  prepare();
  unsigned calls = 0;
  {
    const FaultInjection counting;
    const IpAddrTable table = Read();
    calls = counting.calls();
    ASSERT_TRUE(table) << "a read with no fault failed";
  }
  int faulted = 0;
  // A few calls more than the clean read made: a fault makes a read make more.
  for (unsigned at = 1; at <= calls + 8; ++at) {
    for (std::size_t variant = 0;; ++variant) {
      const Rows& expected = prepare();
      std::optional<FaultInjection::Injected> injected;
      IpAddrTable table;
      {
        const FaultInjection injection(at, variant);
        table = Read();
        injected = injection.injected();
      }
      if (!injected) break;
      ++faulted;
      const std::string what = "call " + std::to_string(at) + ": " + Describe(injected->call, injected->fault);
      if (table) {
        EXPECT_EQ(Listing(RowsOf(*table)), Listing(expected))
            << what << ", a read that said it succeeded: " << Difference(RowsOf(*table), expected);
      }
      const IpAddrTable next = Read();
      ASSERT_TRUE(next) << "the read after " << what << " failed";
      EXPECT_EQ(Listing(RowsOf(*next)), Listing(expected))
          << "the read after " << what << ": " << Difference(RowsOf(*next), expected);
    }
  }
  std::cout << "faulted " << faulted << " times over the " << calls << " calls of a clean read\n";
  EXPECT_GT(faulted, 0);
}

using FaultedReads = NetworkNamespace;

TEST_F(FaultedReads, EachCallOfAReadFaultedInTurnCostsThatReadAlone) {
  BuildHostWithALargeLink();
  const Rows table = IprouteRows();
  WalkEveryCall([&]() -> const Rows& { return table; });
}

// While followed, the views, their announcements and the socket outlive
// each read, which dumps only the link that changed.
TEST_F(FaultedReads, EachCallOfAFollowedReadFaultedInTurnCostsThatReadAlone) {
  BuildHostWithALargeLink();
  const Following following;
  ASSERT_TRUE(Read());
  const Rows without = IprouteRows();
  Ip("address add 203.0.113.200/32 dev c0");
  const Rows with = IprouteRows();
  bool added = true;
  WalkEveryCall([&]() -> const Rows& {
    Ip(std::string(added ? "address del" : "address add") + " 203.0.113.200/32 dev c0");
    added = !added;
    return added ? with : without;
  });
}

// Registering for notifications, faulted at each call: it succeeds or says
// why not, and leaves no descriptor or thread behind.
TEST_F(FaultedReads, EachCallOfASubscriptionFaultedInTurnLeavesNothingBehind) {
  BuildHosts();
  ASSERT_TRUE(Read());  // the reader's own socket, kept from read to read
  const std::set<std::string> descriptors = Entries("/proc/self/fd"), threads = Entries("/proc/self/task");
  unsigned calls = 0;
  {
    const FaultInjection counting;
    const Following following;
    calls = counting.calls();
  }
  for (unsigned at = 1; at <= calls; ++at) {
    for (std::size_t variant = 0;; ++variant) {
      HANDLE handle = nullptr;
      DWORD status = 0;
      std::optional<FaultInjection::Injected> injected;
      {
        const FaultInjection injection(at, variant);
        status = NotifyIpInterfaceChange(AF_INET, IgnoreInterface, nullptr, FALSE, &handle);
        injected = injection.injected();
      }
      if (status == NO_ERROR) CancelMibChangeNotify2(handle);
      if (!injected) break;
    }
  }
  EXPECT_EQ(Entries("/proc/self/fd").size(), descriptors.size())
      << "before:" << Describe(descriptors) << "; after:" << Describe(Entries("/proc/self/fd"));
  EXPECT_EQ(Entries("/proc/self/task").size(), threads.size()) << "threads left running";
}

// Long sequences of changes, reads, follows and faults, from a seed that is
// printed (IPADDRTABLE_FAULT_SEED replays one; IPADDRTABLE_FAULT_STEPS sets
// their length).
TEST_F(FaultedReads, SeededSequencesOfChangesReadsAndFaultsStayWhole) {
  BuildHosts();
  const char* seedText = std::getenv("IPADDRTABLE_FAULT_SEED");
  const char* stepsText = std::getenv("IPADDRTABLE_FAULT_STEPS");
  const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::stoul(seedText)) : std::random_device{}();
  const int steps = stepsText != nullptr ? std::stoi(stepsText) : 1500;
  std::cout << "IPADDRTABLE_FAULT_SEED=" << seed << " IPADDRTABLE_FAULT_STEPS=" << steps << "\n";
  SCOPED_TRACE("IPADDRTABLE_FAULT_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  const auto chance = [&](int percent) { return std::uniform_int_distribution(0, 99)(random) < percent; };
  const auto pick = [&](int count) { return std::uniform_int_distribution(0, count - 1)(random); };

  ASSERT_TRUE(Read());  // the reader's own socket, kept from read to read
  const std::set<std::string> descriptors = Entries("/proc/self/fd"), threads = Entries("/proc/self/task");
  const char* const links[] = {"a0", "a1", "b0", "i0"};
  std::optional<Following> following;
  std::optional<Rows> expected;
  int reads = 0, faultedReads = 0, failedReads = 0;
  bool faultedLast = false;
  for (int step = 0; step < steps && !testing::Test::HasFatalFailure(); ++step) {
    const std::string where = "step " + std::to_string(step);
    if (chance(40)) {
      // A change: an address comes or goes, a peer is added beside another,
      // a link goes down or up.
      const std::string link = links[pick(4)];
      const std::string host = "203.0.113." + std::to_string(100 + pick(20));
      switch (pick(4)) {
        case 0:
          Output("ip address add " + host + "/24 dev " + link + " 2>/dev/null");
          break;
        case 1:
          Output("ip address del " + host + "/24 dev " + link + " 2>/dev/null");
          break;
        case 2:
          Output("ip address add 192.0.2.50 peer " + host + "/32 dev " + link + " 2>/dev/null");
          break;
        default:
          Output("ip link set " + link + (chance(50) ? " down" : " up"));
          break;
      }
      expected.reset();
      continue;
    }
    if (chance(5)) {
      if (following)
        following.reset();
      else
        following.emplace();
      continue;
    }
    if (!expected) expected = IprouteRows();
    const bool fault = chance(30);
    IpAddrTable table;
    std::optional<FaultInjection::Injected> injected;
    {
      const FaultInjection injection(fault ? static_cast<unsigned>(1 + pick(40)) : 0,
                                     static_cast<std::size_t>(pick(5)));
      table = Read();
      injected = injection.injected();
    }
    ++reads;
    if (injected) ++faultedReads;
    const std::string what = where +
                             (injected ? ", " + Describe(injected->call, injected->fault) : std::string(", no fault")) +
                             (faultedLast ? ", after a faulted read" : "");
    if (!table) {
      ++failedReads;
      EXPECT_TRUE(injected) << what << ": a read with no fault failed";
    } else if (Listing(RowsOf(*table)) != Listing(*expected)) {
      // What the kernel holds now, beside what was expected before the read:
      // whether the read or the expectation is behind.
      ADD_FAILURE() << what << ": " << Difference(RowsOf(*table), *expected)
                    << "\nthe kernel's links now: " << Output("ip -o link show | cut -d' ' -f2,3,9")
                    << "the kernel's table now, to the read: " << Difference(RowsOf(*table), IprouteRows());
    }
    faultedLast = injected.has_value();
  }
  following.reset();
  std::cout << reads << " reads, " << faultedReads << " of them faulted, " << failedReads << " said they could not\n";
  // Once the faults stop, the next read is the table, whatever the last one
  // did (one that failed gave up its socket); and then the reader holds what
  // it held before the sequence, no more.
  const IpAddrTable last = Read();
  ASSERT_TRUE(last) << "the read after the sequence failed";
  EXPECT_EQ(Listing(RowsOf(*last)), Listing(IprouteRows())) << "the read after the sequence";
  EXPECT_EQ(Entries("/proc/self/fd").size(), descriptors.size())
      << "before:" << Describe(descriptors) << "; after:" << Describe(Entries("/proc/self/fd"));
  EXPECT_EQ(Entries("/proc/self/task").size(), threads.size()) << "threads left running";
}

}  // namespace
