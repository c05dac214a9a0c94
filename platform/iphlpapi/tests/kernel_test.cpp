#include <ListIpAddrTable.h>
#include <ReadIpAddrTable.h>
#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "dump_requests.h"
#include "namespace.h"
#include "route_socket.h"
#include "system_call_faults.h"
#include "table_rows.h"
#include "test_hosts.h"

namespace {
std::atomic<unsigned long> dumpsRequested{0};
std::atomic<unsigned long> dumpsOfOneLink{0};  // of the addresses, filtered by link
std::atomic<unsigned long> dumpsOfLinks{0};
// Run once, as the next dump of the links is asked for: a change made while
// a read is between its dumps.
std::function<void()> onLinkDump;
// The same, as a dump of one link's addresses is asked for.
std::function<void()> onOneLinkDump;

// Every request this process sends the kernel is seen, so that a test can
// tell a dump made from one spared.
void Observe(const nlmsghdr& request) {
  if ((request.nlmsg_flags & NLM_F_DUMP) != NLM_F_DUMP) return;
  ++dumpsRequested;
  if (request.nlmsg_type == RTM_GETADDR && request.nlmsg_len >= NLMSG_LENGTH(sizeof(ifaddrmsg)) &&
      static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(&request))->ifa_index != 0) {
    ++dumpsOfOneLink;
    if (onOneLinkDump) std::exchange(onOneLinkDump, nullptr)();
  }
  if (request.nlmsg_type == RTM_GETLINK) {
    ++dumpsOfLinks;
    if (onLinkDump) std::exchange(onLinkDump, nullptr)();
  }
}
[[maybe_unused]] const bool observing = (ObserveRequests(Observe), true);
}  // namespace

namespace {

using KernelTable = NetworkNamespace;

TEST_F(KernelTable, MatchesIproute2sView) {
  BuildHosts();
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->dwNumEntries, 7u);
  EXPECT_EQ(Listing(Sorted(RowsOf(*table))), Listing(Sorted(IprouteRows())));
}

TEST_F(KernelTable, CarriesEachAddressesFlagsAndLinkState) {
  BuildHosts();
  struct Expected {
    const char* address;
    const char* interface;
    const char* mask;
    const char* broadcast;
    WORD type;
  };
  const Expected expected[] = {
      {"192.0.2.1", "a0", "255.255.255.0", "192.0.2.255", MIB_IPADDR_PRIMARY},
      {"192.0.2.2", "a0", "255.255.255.0", "0.0.0.0", 0},
      {"198.51.100.7", "a0", "255.255.255.255", "0.0.0.0", MIB_IPADDR_PRIMARY},
      {"203.0.113.9", "a1", "255.0.0.0", "0.0.0.0", MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC},
      {"198.51.100.1", "b0", "255.255.255.0", "198.51.100.255", MIB_IPADDR_PRIMARY | MIB_IPADDR_DISCONNECTED},
      {"203.0.113.77", "i0", "255.255.255.255", "0.0.0.0", MIB_IPADDR_PRIMARY | MIB_IPADDR_DISCONNECTED},
  };
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  const Rows rows = RowsOf(*table);
  for (const Expected& want : expected) {
    SCOPED_TRACE(want.address);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const MIB_IPADDRROW& r) { return r.dwAddr == Address(want.address); });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->dwIndex, if_nametoindex(want.interface));
    EXPECT_EQ(row->dwMask, Address(want.mask));
    EXPECT_EQ(row->dwBCastAddr, Address(want.broadcast));
    EXPECT_EQ(row->dwReasmSize, 65535u);
    EXPECT_EQ(row->wType, want.type);
  }
  EXPECT_EQ(if_nametoindex("b0"), 4242u);
}

// What `command` printed, as a multiset of seven-line blocks: row order is the kernel's.
std::multiset<Lines> BlocksPrintedBy(const std::string& command) {
  int status = -1;
  const std::string printed = Output(command, &status);
  EXPECT_EQ(status, 0) << command;
  EXPECT_TRUE(printed.empty() || printed.back() == '\n');
  Lines lines;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines.size() % 7, 0u);
  std::multiset<Lines> blocks;
  for (std::size_t block = 0; block + 7 <= lines.size(); block += 7)
    blocks.emplace(lines.begin() + static_cast<long>(block), lines.begin() + static_cast<long>(block + 7));
  return blocks;
}

std::multiset<Lines> IprouteBlocks() {
  const Lines want = Listing(IprouteRows());
  std::multiset<Lines> blocks;
  for (auto block = want.begin(); block != want.end(); block += 7) blocks.emplace(block, block + 7);
  return blocks;
}

// The console program run with the kernel refusing it as IPADDRTABLE_REFUSE says.
std::string Refused(const char* refusal, const std::string& program = IPADDRTABLE_CLI) {
  return std::string("env LD_PRELOAD=") + KERNEL_REFUSALS + " IPADDRTABLE_REFUSE=" + refusal + " " + program;
}

TEST_F(KernelTable, CliPrintsTheListingOfIproute2sView) {
  BuildHosts();
  const std::multiset<Lines> printed = BlocksPrintedBy(IPADDRTABLE_CLI);
  EXPECT_FALSE(printed.empty());
  EXPECT_EQ(printed, IprouteBlocks());
}

// A sandbox may let a program ask the kernel but not listen to what it
// announces; a dump is then trusted when the one before it found the same.
TEST_F(KernelTable, WhereAnnouncementsCannotBeJoinedReadsStillSucceedAndAreRight) {
  int status = 0;
  Output(Refused("announcements", "ip monitor address") + " 2>/dev/null", &status);
  ASSERT_NE(status, 0) << "the refusal did not bite";
  BuildHosts();
  for (int read = 0; read < 10; ++read) EXPECT_EQ(BlocksPrintedBy(Refused("announcements")), IprouteBlocks());
}

// Without announcements a dump is checked against the next; a table that
// grew while the links were dumped settles on rows other than those the
// caller made room for, and the fill asks for the room it needs instead of
// writing past the block.
TEST_F(KernelTable, WhereAnnouncementsCannotBeJoinedAFillNeverWritesPastItsBlock) {
  const RefusedAnnouncements refused;
  Ip("link add i0 type ifb");
  Ip("address add 192.0.2.1/24 dev i0");
  ULONG size = 0;
  ASSERT_EQ(GetIpAddrTable(nullptr, &size, FALSE), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  const ULONG offered = size;
  constexpr unsigned char kGuard = 0xA5;
  std::vector<DWORD> block((offered + 4 * sizeof(MIB_IPADDRROW)) / sizeof(DWORD));
  std::memset(block.data(), kGuard, block.size() * sizeof(DWORD));
  onLinkDump = [] {
    Ip("address add 198.51.100.1/24 dev i0");
    Ip("address add 203.0.113.1/24 dev i0");
  };
  const DWORD filled = GetIpAddrTable(reinterpret_cast<PMIB_IPADDRTABLE>(block.data()), &size, FALSE);
  EXPECT_FALSE(onLinkDump) << "the links were not dumped between the address dumps";
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  EXPECT_TRUE(std::all_of(bytes + offered, bytes + block.size() * sizeof(DWORD),
                          [](unsigned char byte) { return byte == kGuard; }))
      << "the fill wrote past the " << offered << " bytes it was given";
  EXPECT_EQ(filled, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, offered + 2 * sizeof(MIB_IPADDRROW));
}

// A kernel that never answers: the read ends within its one second, not after
// a receive timeout of its own.
TEST_F(KernelTable, AReadThatGetsNoAnswerEndsWithinItsSecond) {
  int status = 0;
  const auto started = std::chrono::steady_clock::now();
  const std::string said = Output(Refused("answers") + " 2>&1", &status);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, std::string(IPADDRTABLE_CLI) + ": cannot read the IPv4 address table\n");
  EXPECT_LT(took, std::chrono::seconds(3)) << "measured loosely: the bound is one second";
}

TEST_F(KernelTable, SizeVariableFollowsThePlatformsContract) {
  constexpr ULONG kHeader = offsetof(MIB_IPADDRTABLE, table);
  ULONG size = 0;
  EXPECT_EQ(GetIpAddrTable(nullptr, nullptr, FALSE), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetIpAddrTable(nullptr, &size, FALSE), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, kHeader) << "an empty namespace has no IPv4 address";

  DWORD empty = 0xDEADBEEF;
  EXPECT_EQ(GetIpAddrTable(reinterpret_cast<PMIB_IPADDRTABLE>(&empty), &size, FALSE), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(empty, 0u);

  Ip("link add i0 type ifb");
  for (const char* address : {"192.0.2.1/24", "198.51.100.1/24", "203.0.113.1/24"})
    Ip(std::string("address add ") + address + " dev i0");
  size = 0;
  EXPECT_EQ(GetIpAddrTable(nullptr, &size, FALSE), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  const ULONG needed = kHeader + 3 * sizeof(MIB_IPADDRROW);
  EXPECT_EQ(size, needed);

  std::vector<DWORD> block(needed / sizeof(DWORD));
  auto* table = reinterpret_cast<PMIB_IPADDRTABLE>(block.data());
  size = needed - 1;
  EXPECT_EQ(GetIpAddrTable(table, &size, FALSE), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, needed);
  EXPECT_EQ(GetIpAddrTable(table, &size, FALSE), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(table->dwNumEntries, 3u);
}

TEST_F(KernelTable, OrderFlagSortsByAddressAndOtherwiseKeepsTheKernels) {
  Ip("link add i0 type ifb");
  Ip("link add i1 type ifb");
  for (const char* address : {"203.0.113.5/24 dev i0", "192.0.2.9/24 dev i0", "198.51.100.3/24 dev i1",
                              "192.0.2.200/32 dev i1", "198.51.100.250/32 dev i0"})
    Ip(std::string("address add ") + address);
  std::vector<DWORD> block(64);
  ULONG size = static_cast<ULONG>(block.size() * sizeof(DWORD));
  auto* table = reinterpret_cast<PMIB_IPADDRTABLE>(block.data());

  ASSERT_EQ(GetIpAddrTable(table, &size, FALSE), static_cast<DWORD>(NO_ERROR));
  const Rows kernels = RowsOf(*table);
  ASSERT_EQ(GetIpAddrTable(table, &size, TRUE), static_cast<DWORD>(NO_ERROR));
  const Rows sorted = RowsOf(*table);

  ASSERT_EQ(sorted.size(), 5u);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return ntohl(a.dwAddr) < ntohl(b.dwAddr); }));
  EXPECT_EQ(Listing(Sorted(kernels)), Listing(Sorted(sorted)));
  EXPECT_NE(Listing(kernels), Listing(sorted)) << "the kernel's own order is not by address here";
}

int CountAddressMessage(const nlmsghdr* message, void* context) {
  if (message->nlmsg_type == RTM_NEWADDR) ++*static_cast<int*>(context);
  return MNL_CB_OK;
}

// A datagram is read in one call, straight into the buffer: one larger than
// the buffer is lost, so the dump starts over on a socket whose buffer holds it.
TEST_F(KernelTable, ADatagramLargerThanTheBufferStartsTheDumpOverWithRoomForIt) {
  BuildHosts();
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int messages = 0;
  RouteSocket small(64);
  EXPECT_EQ(small.Dump(DumpRequest::Addresses().header(), CountAddressMessage, &messages, deadline),
            ReplyStatus::Interrupted);
  EXPECT_GT(small.needed(), 64u);

  auto socket = std::make_unique<RouteSocket>(64);
  EXPECT_EQ(
      DumpWhole(
          socket, DumpRequest::Addresses().header(), CountAddressMessage, &messages, [&] { messages = 0; }, deadline),
      ReplyStatus::Done);
  EXPECT_EQ(messages, static_cast<int>(IprouteRows().size()));
}

// A shell command run over and over, until the object goes.
class ShellLoop {
 public:
  explicit ShellLoop(const std::string& body) {
    const pid_t test = getpid();
    loop_ = fork();
    if (loop_ == 0) {
      setpgid(0, 0);
      // A test that dies (a sanitizer's abort) runs no destructor: the loop
      // must not outlive it, holding the test runner's pipe open.
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test) _exit(127);
      const std::string loop = "while :; do " + body + "; done";
      execl("/bin/sh", "sh", "-c", loop.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (loop_ > 0) setpgid(loop_, loop_);
  }
  ~ShellLoop() {
    if (loop_ <= 0) return;
    kill(-loop_, SIGKILL);
    kill(loop_, SIGKILL);
    waitpid(loop_, nullptr, 0);
  }
  ShellLoop(const ShellLoop&) = delete;
  ShellLoop& operator=(const ShellLoop&) = delete;
  bool Running() const { return loop_ > 0; }

 private:
  pid_t loop_ = -1;
};

// A folder of this process's own for the batch files, gone when it ends: the
// files' names are fixed, and other runs of these tests may share the
// temporary folder.
class BatchFolder {
 public:
  BatchFolder() {
    std::string pattern = testing::TempDir() + "ip-batches-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern + "/";
  }
  ~BatchFolder() { std::filesystem::remove_all(path_); }
  BatchFolder(const BatchFolder&) = delete;
  BatchFolder& operator=(const BatchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Writes `lines` to a batch file for `ip -batch` and names it.
std::string BatchFile(const std::string& name, const Lines& lines) {
  static const BatchFolder folder;
  const std::string path = folder.Path() + name;
  std::ofstream batch(path);
  for (const std::string& line : lines) batch << line << "\n";
  return path;
}

// `count` /32 addresses: 203.0.113.1 to .254, then 198.51.100.1 to .254,
// then 192.0.2.2 onwards (192.0.2.1 is left to the tests' own).
Lines HostAddresses(int count) {
  Lines addresses;
  const std::pair<const char*, int> ranges[] = {{"203.0.113.", 1}, {"198.51.100.", 1}, {"192.0.2.", 2}};
  for (const auto& [network, first] : ranges)
    for (int host = first; host <= 254 && static_cast<int>(addresses.size()) < count; ++host)
      addresses.push_back(network + std::to_string(host) + "/32");
  EXPECT_EQ(static_cast<int>(addresses.size()), count) << "more than the documentation ranges hold";
  return addresses;
}

// A loop that adds `addresses` addresses to a link and deletes them again.
class Churn : public ShellLoop {
 public:
  Churn(const std::string& link, int addresses) : ShellLoop(Loop(link, addresses)) {}

 private:
  static std::string Loop(const std::string& link, int addresses) {
    Lines adds, deletes;
    for (const std::string& address : HostAddresses(addresses)) {
      adds.push_back("address add " + address + " dev " + link);
      deletes.push_back("address del " + address + " dev " + link);
    }
    return "ip -force -batch " + BatchFile("churn-add", adds) + "; ip -force -batch " + BatchFile("churn-del", deletes);
  }
};

// Where announcements cannot be joined, the console program reads a table
// that grows and shrinks under every read: each read is the table or says
// it cannot read it, and none dies.
TEST_F(KernelTable, WhereAnnouncementsCannotBeJoinedReadsOfAGrowingTableAreWholeOrSayTheyCannot) {
  Ip("link add g0 type veth peer name g1");
  Ip("link set g0 up");
  Ip("link set g1 up");
  Ip("address add 192.0.2.1/24 dev g0");
  const Churn churn("g0", 700);
  ASSERT_TRUE(churn.Running());
  const Lines fixed =
      ListingOf({MIB_IPADDRROW{Address("192.0.2.1"), if_nametoindex("g0"), Mask(24), 0, 65535, 0, MIB_IPADDR_PRIMARY}});
  int whole = 0, cannot = 0, died = 0;
  for (int read = 0; read < 100; ++read) {
    int status = -1;
    const std::string said = Output(Refused("announcements") + " 2>&1", &status);
    if (status == 1 && said == std::string(IPADDRTABLE_CLI) + ": cannot read the IPv4 address table\n") {
      ++cannot;
      continue;
    }
    if (status != 0) {
      ++died;
      continue;
    }
    Lines lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size() % 7, 0u);
    int fixedBlocks = 0;
    for (std::size_t block = 0; block < lines.size(); block += 7)
      fixedBlocks += std::equal(fixed.begin(), fixed.end(), lines.begin() + static_cast<long>(block));
    EXPECT_EQ(fixedBlocks, 1) << "the address that stayed is not there once";
    ++whole;
  }
  std::printf("of 100 reads: %d whole listings, %d said they cannot read, %d died\n", whole, cannot, died);
  EXPECT_EQ(died, 0) << "reads that neither listed the table nor said they cannot";
}

// Under constant change, every snapshot is whole or there is none, and a
// table that grew between the size probe and the fill is read again: only a
// burst of additions that outruns every fill leaves a press with nothing.
TEST_F(KernelTable, SnapshotsStayWholeWhileAddressesComeAndGo) {
  Ip("link add c0 type veth peer name c1");
  Ip("link set c0 up");
  Ip("link set c1 up");
  Ip("address add 192.0.2.1/24 dev c0");
  Ip("address add 198.51.100.1/24 dev c1");
  const Churn churn("c0", 50);
  ASSERT_TRUE(churn.Running());

  const DWORD c0 = if_nametoindex("c0"), c1 = if_nametoindex("c1");
  int whole = 0, none = 0, sizes = 0;
  std::set<std::size_t> seenSizes;
  for (int call = 0; call < 1000; ++call) {
    const IpAddrTable table = ReadIpAddrTable();
    if (!table) {
      ++none;
      continue;
    }
    const Rows rows = RowsOf(*table);
    seenSizes.insert(rows.size());
    std::set<std::pair<DWORD, DWORD>> distinct;
    int fixed = 0;
    for (const MIB_IPADDRROW& row : rows) {
      EXPECT_TRUE(distinct.emplace(row.dwIndex, row.dwAddr).second) << "a row listed twice";
      const DWORD host = ntohl(row.dwAddr);
      if ((row.dwAddr == Address("192.0.2.1") && row.dwIndex == c0) ||
          (row.dwAddr == Address("198.51.100.1") && row.dwIndex == c1)) {
        ++fixed;
      } else {
        EXPECT_EQ(row.dwIndex, c0);
        EXPECT_EQ(row.dwMask, Mask(32));
        EXPECT_TRUE(host >= ntohl(Address("203.0.113.1")) && host <= ntohl(Address("203.0.113.50")))
            << "an address that was never added";
      }
    }
    EXPECT_EQ(fixed, 2) << "an address that stayed throughout is missing from a snapshot";
    ++whole;
  }
  sizes = static_cast<int>(seenSizes.size());
  RecordProperty("whole", whole);
  RecordProperty("none", none);
  std::printf("%d whole snapshots of %d sizes, %d calls yielded none\n", whole, sizes, none);
  EXPECT_LE(none, 20) << "reads fail where the table only grew";
  EXPECT_GT(sizes, 1) << "the table never changed between snapshots";
}

struct ReadOutcomes {
  int failed = 0;  // no table
  int wrong = 0;   // a table without each fixed address exactly once
};

// Reads the table `reads` times, and checks in each that the `fixed`
// distinct addresses that `isFixed` picks are there once each.
template <typename IsFixed>
ReadOutcomes ReadRepeatedly(int reads, std::size_t fixed, IsFixed isFixed) {
  ReadOutcomes outcomes;
  for (int read = 0; read < reads; ++read) {
    const IpAddrTable table = ReadIpAddrTable();
    if (!table) {
      ++outcomes.failed;
      continue;
    }
    std::map<DWORD, int> seen;
    for (const MIB_IPADDRROW& row : RowsOf(*table))
      if (isFixed(row)) ++seen[row.dwAddr];
    if (seen.size() != fixed || !std::all_of(seen.begin(), seen.end(), [](const auto& e) { return e.second == 1; }))
      ++outcomes.wrong;
  }
  return outcomes;
}

// The kernel resumes a dump in a link's list of addresses by position. New
// primary addresses go in before the secondaries, so a dump that resumes
// after one came or went skips a secondary or sends one twice, and the
// kernel does not always flag it. Every read must be of a table the kernel
// held: each of the fixed addresses exactly once, and no read given up.
TEST_F(KernelTable, AddressesThatStayAreListedOnceEachWhileOthersComeAndGoBeforeThem) {
  Ip("link add d0 type veth peer name d1");
  Ip("link set d0 up");
  Ip("link set d1 up");
  Lines fixed;
  for (int host = 1; host <= 100; ++host)
    fixed.push_back("address add 198.51.100." + std::to_string(host) + "/24 dev d0");
  Ip("-batch " + BatchFile("fixed", fixed));
  const Churn churn("d0", 200);
  ASSERT_TRUE(churn.Running());

  const DWORD fixedNetwork = ntohl(Address("198.51.100.0")) >> 8;
  const ReadOutcomes outcomes =
      ReadRepeatedly(300, 100, [&](const MIB_IPADDRROW& row) { return (ntohl(row.dwAddr) >> 8) == fixedNetwork; });
  EXPECT_EQ(outcomes.wrong, 0) << "reads whose fixed addresses were not there exactly once each";
  EXPECT_EQ(outcomes.failed, 0) << "reads given up while the kernel kept answering";
}

// A host with thousands of links, some of them with an address, where one
// link or address keeps changing without changing the table: a container
// host's counters, MTUs and refreshed leases. Every read must arrive, and be
// the table.
struct Noise {
  const char* name;
  const char* loop;
};

void PrintTo(const Noise& noise, std::ostream* out) { *out << noise.name; }

// `pairs` pairs of veth links, v0 and w0 on, and one address each on the
// first 750 v links: 192.0.2.1 to .250, then 198.51.100.1 and 203.0.113.1 on.
void BuildManyLinks(int pairs) {
  Lines links, addresses;
  const char* const ranges[] = {"192.0.2.", "198.51.100.", "203.0.113."};
  for (int pair = 0; pair < pairs; ++pair) {
    links.push_back("link add v" + std::to_string(pair) + " type veth peer name w" + std::to_string(pair));
    if (pair < 750)
      addresses.push_back("address add " + std::string(ranges[pair / 250]) + std::to_string(pair % 250 + 1) +
                          "/32 dev v" + std::to_string(pair));
  }
  Ip("-batch " + BatchFile("links", links));
  Ip("-batch " + BatchFile("addresses", addresses));
}

class BusyHost : public KernelTable, public testing::WithParamInterface<Noise> {};

TEST_P(BusyHost, EveryReadArrivesWithEachFixedAddressOnce) {
  BuildManyLinks(1500);  // 3,000 links: their dump takes long enough to be run across
  Ip("link add n0 type ifb");
  Ip("address add 192.0.2.251/32 dev n0 valid_lft 600 preferred_lft 600");
  const ShellLoop noise(GetParam().loop);
  ASSERT_TRUE(noise.Running());

  const ReadOutcomes outcomes = ReadRepeatedly(20, 751, [](const MIB_IPADDRROW&) { return true; });
  EXPECT_EQ(outcomes.failed, 0) << "reads given up while the table held still";
  EXPECT_EQ(outcomes.wrong, 0) << "reads without each fixed address exactly once";
}

INSTANTIATE_TEST_SUITE_P(
    KernelTable, BusyHost,
    testing::Values(Noise{"LinkMtu", "ip link set n0 mtu 1400; ip link set n0 mtu 1500"},
                    // One ip takes thousands of changes a second, more than a
                    // socket's usual queue holds while the links are dumped.
                    Noise{"LinkMtuAsFastAsOneIpGoes",
                          "while :; do echo 'link set n0 mtu 1400'; echo 'link set n0 mtu 1500'; done | ip -batch -"},
                    Noise{"AddressLifetime",
                          "ip address change 192.0.2.251/32 dev n0 valid_lft 600 preferred_lft 600"}),
    [](const auto& test) { return test.param.name; });

// Addresses that come and go on other links change the table, but not the
// links whose rows a dump read: only the links announced changed are read
// again, each until it held still while it was read, so that a read of
// thousands of links arrives however fast others change, and holds every
// link whole.
TEST_F(KernelTable, ReadsArriveWhileAddressesComeAndGoOnOtherLinks) {
  constexpr int kPairs = 2000;
  BuildManyLinks(kPairs);
  // Every w link holds one more address, so that a dump takes a while.
  Lines more, churn;
  for (int pair = 0; pair < kPairs; ++pair) more.push_back("address add 192.0.2.253/32 dev w" + std::to_string(pair));
  Ip("-batch " + BatchFile("more", more));
  for (int pair = 0; pair < 100; ++pair) {
    churn.push_back("address add 192.0.2.252/32 dev w" + std::to_string(pair));
    churn.push_back("address del 192.0.2.252/32 dev w" + std::to_string(pair));
  }
  // As fast as one ip goes: some 10,000 changes a second here.
  const ShellLoop noise("cat " + BatchFile("churn", churn) + " | ip -force -batch -");
  ASSERT_TRUE(noise.Running());
  const DWORD churning = Address("192.0.2.252"), filler = Address("192.0.2.253");
  const ReadOutcomes outcomes =
      ReadRepeatedly(40, 750, [&](const MIB_IPADDRROW& row) { return row.dwAddr != churning && row.dwAddr != filler; });
  EXPECT_EQ(outcomes.failed, 0) << "reads given up while the kernel kept answering";
  EXPECT_EQ(outcomes.wrong, 0) << "reads without each fixed address exactly once";
}

VOID WINAPI IgnoreChange(PVOID, PMIB_UNICASTIPADDRESS_ROW, MIB_NOTIFICATION_TYPE) {}

// While a caller follows the changes, a read after one dumps only the link
// it was on, and the table is still what a dump of every link gives, in the
// kernel's order: a link's rows replaced where they stand, a link that had
// none put in its place.
TEST_F(KernelTable, WhileChangesAreFollowedAReadDumpsOnlyTheLinksThatChanged) {
  BuildHosts();
  Ip("link add e0 type ifb");
  const Following following;
  ASSERT_TRUE(ReadIpAddrTable());
  const struct {
    const char* change;
    unsigned long dumps;
  } cases[] = {
      {"address add 192.0.2.3/24 dev a0", 1},
      {"address del 198.51.100.7/32 dev a0", 1},
      {"address del 203.0.113.77/32 dev i0", 1},
      {"address add 203.0.113.77/32 dev i0", 1},
      {"address add 203.0.113.5/32 dev e0", 1},
      // the table as it was: a lifetime is not listed
      {"address change 203.0.113.9/8 dev a1 valid_lft 60 preferred_lft 60", 0},
  };
  for (const auto& [change, dumps] : cases) {
    SCOPED_TRACE(change);
    Ip(change);
    const unsigned long before = dumpsRequested.load(), oneLinkBefore = dumpsOfOneLink.load();
    const IpAddrTable table = ReadIpAddrTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(Listing(RowsOf(*table)), Listing(IprouteRows()));
    EXPECT_EQ(dumpsRequested.load() - before, dumps) << "dumps in all";
    EXPECT_EQ(dumpsOfOneLink.load() - oneLinkBefore, dumps) << "of the one link";
  }
}

// A link that changes while another is dumped again changed after its own
// rows were read: the read may list it as it was, but the next one lists
// it as it is, though nothing was announced in between.
TEST_F(KernelTable, ALinkThatChangedWhileAnotherWasDumpedAloneIsReadAgainNextTime) {
  BuildHosts();
  const Following following;
  ASSERT_TRUE(ReadIpAddrTable());
  Ip("address add 192.0.2.3/24 dev a0");
  onOneLinkDump = [] { Ip("address add 198.51.100.2/24 dev b0"); };
  ASSERT_TRUE(ReadIpAddrTable());
  EXPECT_FALSE(onOneLinkDump) << "a0 was not dumped alone";
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(Listing(RowsOf(*table)), Listing(IprouteRows()));
}

// The aliases come from the names the last snapshot was read beside, which
// each fill replaces: asked from another thread while tables are read, each
// answer is the link's name, whole.
TEST_F(KernelTable, AliasesAskedFromAnotherThreadWhileTablesAreReadAreWhole) {
  BuildHosts();
  std::atomic<bool> reading{true};
  std::atomic<int> asked{0}, wrong{0};
  std::thread asker([&] {
    while (reading) {
      NET_LUID luid{};
      luid.Value = 4242;  // b0
      WCHAR alias[IF_MAX_STRING_SIZE];
      const bool named = ConvertInterfaceLuidToAlias(&luid, alias, IF_MAX_STRING_SIZE) == NO_ERROR;
      if (!named || std::u16string(alias) != u"b0") ++wrong;
      ++asked;
    }
  });
  for (int read = 0; read < 200; ++read) ASSERT_TRUE(ReadIpAddrTable());
  reading = false;
  asker.join();
  EXPECT_GT(asked.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
}

// A size probe's dump serves the fill that follows it while no address came
// or went; one that did makes the fill dump again, and find it.
TEST_F(KernelTable, FillIsServedFromTheProbesDumpUnlessAnAddressChanged) {
  Ip("link add i0 type ifb");
  Ip("address add 192.0.2.1/24 dev i0");
  std::vector<DWORD> block(64);
  auto* table = reinterpret_cast<PMIB_IPADDRTABLE>(block.data());

  ULONG size = 0;
  unsigned long before = dumpsRequested.load();
  ASSERT_EQ(GetIpAddrTable(nullptr, &size, FALSE), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  size = static_cast<ULONG>(block.size() * sizeof(DWORD));
  ASSERT_EQ(GetIpAddrTable(table, &size, FALSE), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(dumpsRequested.load() - before, 2u) << "one dump of the addresses and one of the links";
  EXPECT_EQ(table->dwNumEntries, 1u);

  size = 0;
  before = dumpsRequested.load();
  ASSERT_EQ(GetIpAddrTable(nullptr, &size, FALSE), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  Ip("address add 198.51.100.1/24 dev i0");
  size = static_cast<ULONG>(block.size() * sizeof(DWORD));
  ASSERT_EQ(GetIpAddrTable(table, &size, FALSE), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(dumpsRequested.load() - before, 3u) << "the addresses dumped again after the change";
  ASSERT_EQ(table->dwNumEntries, 2u);
  EXPECT_EQ(RowsOf(*table).back().dwAddr, Address("198.51.100.1"));
}

}  // namespace

namespace {

// Two point-to-point peers of one local address and prefix are two addresses
// to the kernel: a followed read lists the second as it comes, and both.
TEST_F(KernelTable, AFollowedReadTellsTwoPeersOfOneLocalAddressApart) {
  BuildHosts();
  const Following following;
  Ip("address add 192.0.2.10 peer 192.0.2.11/32 dev a0");
  ASSERT_TRUE(ReadIpAddrTable());
  Ip("address add 192.0.2.10 peer 192.0.2.12/32 dev a0");
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(Listing(RowsOf(*table)), Listing(IprouteRows())) << Difference(RowsOf(*table), IprouteRows());
}

// While links changed are dumped one by one, a change of one dumped already
// may be heard only just before the next is dumped: the read may list it as
// it was, but the next one lists it as it is, though nothing was announced
// in between.
TEST_F(KernelTable, ALinkThatChangedJustBeforeTheNextWasDumpedIsReadAgainNextTime) {
  BuildHosts();
  const Following following;
  ASSERT_TRUE(ReadIpAddrTable());
  Ip("address add 192.0.2.3/24 dev a0");
  Ip("address add 198.51.100.2/24 dev b0");
  // The drains of the address announcements, in turn: the check that finds
  // a0 and b0 changed, then before and after a0's dump, then before b0's.
  AfterEmptyReceive(3, [] { Ip("address add 192.0.2.4/24 dev a0"); });
  ASSERT_TRUE(ReadIpAddrTable());
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(Listing(RowsOf(*table)), Listing(IprouteRows())) << Difference(RowsOf(*table), IprouteRows());
}

// A busy host changes its links' MTUs and counters all the time; while the
// changes are followed, what is announced of them is taken in as it comes,
// so that the links' queue never overflows and the next read dumps no link.
TEST_F(KernelTable, WhileFollowedTheLinksAnnouncedAreTakenInBetweenReads) {
  BuildHosts();
  std::atomic<int> connectionChanges{0};
  HANDLE addresses = nullptr, interfaces = nullptr;
  ASSERT_EQ(NotifyUnicastIpAddressChange(AF_INET, IgnoreChange, nullptr, FALSE, &addresses),
            static_cast<DWORD>(NO_ERROR));
  ASSERT_EQ(NotifyIpInterfaceChange(
                AF_INET,
                [](PVOID counter, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE) {
                  ++*static_cast<std::atomic<int>*>(counter);
                },
                &connectionChanges, FALSE, &interfaces),
            static_cast<DWORD>(NO_ERROR));
  ASSERT_TRUE(ReadIpAddrTable());
  // Far more than the links' queue holds, in rounds that each end in a
  // change the notifications tell of: each round is heard before the next.
  Lines flips;
  for (int flip = 0; flip < 500; ++flip) flips.push_back("link set i0 mtu " + std::to_string(1400 + flip % 100));
  const std::string batch = BatchFile("mtu-flips", flips);
  for (int round = 0; round < 20; ++round) {
    const int told = connectionChanges.load();
    ASSERT_EQ(std::system(("ip -batch " + batch).c_str()), 0);
    Ip(round % 2 == 0 ? "link set i0 up" : "link set i0 down");
    while (connectionChanges.load() == told) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const unsigned long before = dumpsOfLinks.load();
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(dumpsOfLinks.load() - before, 0u) << "the links were dumped again: their announcements were lost";
  EXPECT_EQ(Listing(RowsOf(*table)), Listing(IprouteRows()));
  CancelMibChangeNotify2(interfaces);
  CancelMibChangeNotify2(addresses);
}

}  // namespace
