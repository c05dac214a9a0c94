// The checks on what the kernel sends, driven with datagrams built here: the
// kernel itself never sends most of these.
#include "reply.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "address_rows.h"
#include "link_order.h"
#include "link_states.h"

namespace {

// Builds netlink datagrams in memory and hands them to the reply parser, so that each rule on what
// is accepted can be tried without a kernel. Messages are made with libmnl, joined by Datagram,
// and read by ParseReply or ParseAnnouncements, whose callbacks fill an AddressRows or a
// LinkStates; the tests then check the status and what was gathered. The sequence and port numbers
// here go into the messages and into the parser's arguments alike, so a reply matches unless a
// case changes it. The tests of address matching and link order use hand-made rows instead of
// datagrams.
constexpr std::uint32_t kSeq = 1234, kPortid = 5678;

// The result is in network byte order, as the address attributes and the table's rows hold it, so
// values compare without conversion. The text must not be null; AddressMessage tests its optional
// addresses before it calls this.
DWORD Address(const char* text) {
  in_addr address{};
  inet_pton(AF_INET, text, &address);
  return address.s_addr;
}

// One netlink message, built with libmnl as the kernel lays it out.
class Message {
 public:
  explicit Message(std::uint16_t type, std::uint16_t flags = NLM_F_MULTI)
      : header_(mnl_nlmsg_put_header(bytes_.data())) {
    // libmnl has just zeroed the header and set its length to the bare header's 16 bytes. Each
    // later put call adds to that length, so nlmsg_len is right without being set here.
    header_->nlmsg_type = type;
    header_->nlmsg_flags = flags;
    header_->nlmsg_seq = kSeq;
    header_->nlmsg_pid = kPortid;
  }
  nlmsghdr* operator->() { return header_; }
  nlmsghdr* get() { return header_; }

 private:
  // Declared before header_ because members are initialised in that order: the array is zeroed
  // first and the header written into it second. The other way round, the zeroing would wipe the
  // length libmnl had set. The put calls used here do not check for room, so a message must fit in
  // these 512 bytes.
  alignas(nlmsghdr) std::array<char, 512> bytes_{};
  nlmsghdr* header_;
};

// The defaults describe a well-formed permanent /24 address on link 7, so a case names only the
// fields it is about. A null address leaves its attribute out of the message. Designated
// initialisers must follow the order of the fields below.
struct AddressSpec {
  unsigned char family = AF_INET;
  unsigned char prefix = 24;
  // The header has one byte for flags; wider flags go in extendedFlags.
  unsigned char flags = IFA_F_PERMANENT;
  std::uint32_t index = 7;
  const char* address = "192.0.2.1";
  const char* local = "192.0.2.1";
  const char* broadcast = nullptr;
  // Optional, so that a message without IFA_FLAGS differs from one whose IFA_FLAGS is zero.
  std::optional<std::uint32_t> extendedFlags;
};

// The order of the attributes matters to the refusal cases: one shortens the first attribute after
// the header, another cuts the last. With the default spec those are IFA_ADDRESS and IFA_LABEL,
// and the message is 16 + 8 + 3 * 8 = 48 bytes long.
Message AddressMessage(const AddressSpec& spec) {
  Message message(RTM_NEWADDR);
  auto* header = static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(message.get(), sizeof(ifaddrmsg)));
  header->ifa_family = spec.family;
  header->ifa_prefixlen = spec.prefix;
  header->ifa_flags = spec.flags;
  header->ifa_index = spec.index;
  if (spec.address) mnl_attr_put_u32(message.get(), IFA_ADDRESS, Address(spec.address));
  if (spec.local) mnl_attr_put_u32(message.get(), IFA_LOCAL, Address(spec.local));
  if (spec.broadcast) mnl_attr_put_u32(message.get(), IFA_BROADCAST, Address(spec.broadcast));
  mnl_attr_put_strz(message.get(), IFA_LABEL, "a0");
  if (spec.extendedFlags) mnl_attr_put_u32(message.get(), IFA_FLAGS, *spec.extendedFlags);
  return message;
}

// The end of a dump carries an int: zero when the dump succeeded, a negative errno when it failed
// part way.
Message Done(int code = 0) {
  Message message(NLMSG_DONE);
  *static_cast<int*>(mnl_nlmsg_put_extra_header(message.get(), sizeof(int))) = code;
  return message;
}

// Messages back to back in one datagram, as a single receive returns them.
std::vector<char> Datagram(std::initializer_list<nlmsghdr*> messages) {
  std::vector<char> bytes;
  for (nlmsghdr* message : messages) {
    const auto* first = reinterpret_cast<const char*>(message);
    // Each message is padded to a multiple of four, where the next header must start. A length of
    // 42 copies 44 bytes, the last two being zeros from the message's own array. The length is
    // read at this point, so a case that changed nlmsg_len also changes how much is copied.
    bytes.insert(bytes.end(), first, first + NLMSG_ALIGN(message->nlmsg_len));
  }
  return bytes;
}

// The rows are filled in whatever the status, so they mean a whole table only when the status is
// Done.
struct Parsed {
  ReplyStatus status;
  std::vector<AddressRecord> rows;
};

// Reads one datagram as the whole reply, without the last argument that lets a parse go on across
// the kernel's interrupted flag. The rows are copied out because the sink ends with this function.
Parsed ParseAddresses(const std::vector<char>& datagram) {
  AddressRows sink;
  const ReplyStatus status = ParseReply(datagram.data(), datagram.size(), kSeq, kPortid, OnAddressMessage, &sink);
  std::vector<AddressRecord> rows;
  sink.ForEach([&](const AddressRecord& row) { rows.push_back(row); });
  return {status, rows};
}

// The spec is what the kernel sends, the row what the table must then hold. The row's dwReasmSize
// is left at zero and is not compared; the test checks that field against a constant.
struct RowCase {
  const char* name;
  AddressSpec spec;
  MIB_IPADDRROW row;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RowCase.
// Without it, a failure would print the bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class AddressRow : public testing::TestWithParam<RowCase> {};

TEST_P(AddressRow, CarriesTheKernelsValues) {
  Message message = AddressMessage(GetParam().spec);
  // Without this message the parser would answer More, as the unfinished dump among the refusals
  // shows.
  Message done = Done();
  const Parsed parsed = ParseAddresses(Datagram({message.get(), done.get()}));
  ASSERT_EQ(parsed.status, ReplyStatus::Done);
  ASSERT_EQ(parsed.rows.size(), 1u);
  const AddressRecord& got = parsed.rows[0];
  const MIB_IPADDRROW& want = GetParam().row;
  EXPECT_EQ(got.peer, Address(GetParam().spec.address)) << "what the kernel knows the address by, beside the local one";
  EXPECT_EQ(got.dwAddr, want.dwAddr);
  EXPECT_EQ(got.dwIndex, want.dwIndex);
  EXPECT_EQ(got.dwMask, want.dwMask);
  EXPECT_EQ(got.dwBCastAddr, want.dwBCastAddr);
  EXPECT_EQ(got.dwReasmSize, 65535u);
  EXPECT_EQ(got.wType, want.wType);
}

INSTANTIATE_TEST_SUITE_P(Reply, AddressRow,
                         testing::Values(RowCase{"Permanent",
                                                 {.broadcast = "192.0.2.255"},
                                                 {Address("192.0.2.1"), 7, Address("255.255.255.0"),
                                                  Address("192.0.2.255"), 0, 0, MIB_IPADDR_PRIMARY}},
                                         RowCase{"PointToPointTakesTheLocalAddress",
                                                 {.address = "198.51.100.99", .local = "198.51.100.1"},
                                                 {Address("198.51.100.1"), 7, Address("255.255.255.0"), 0, 0, 0,
                                                  MIB_IPADDR_PRIMARY}},
                                         RowCase{"OnlyIfaAddress",
                                                 {.prefix = 0, .local = nullptr},
                                                 {Address("192.0.2.1"), 7, 0, 0, 0, 0, MIB_IPADDR_PRIMARY}},
                                         RowCase{"WithALifetime",
                                                 {.prefix = 32, .flags = 0},
                                                 {Address("192.0.2.1"), 7, Address("255.255.255.255"), 0, 0, 0,
                                                  MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC}},
                                         RowCase{"Tentative",
                                                 {.flags = IFA_F_PERMANENT | IFA_F_TENTATIVE},
                                                 {Address("192.0.2.1"), 7, Address("255.255.255.0"), 0, 0, 0,
                                                  MIB_IPADDR_PRIMARY | MIB_IPADDR_TRANSIENT}},
                                         RowCase{"IfaFlagsOverridesTheHeadersByte",
                                                 {.flags = 0, .extendedFlags = IFA_F_SECONDARY | IFA_F_PERMANENT},
                                                 {Address("192.0.2.1"), 7, Address("255.255.255.0"), 0, 0, 0, 0}}),
                         [](const auto& test) { return test.param.name; });

// The datagram is a function, so it is built when its test runs, not when the table of cases is
// set up.
struct RefusalCase {
  const char* name;
  std::function<std::vector<char>()> datagram;
  ReplyStatus status;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

// Only the status is checked; the rows read before the fault are left open.
TEST_P(Refusal, ReportsTheDatagramsFault) {
  const Parsed parsed = ParseAddresses(GetParam().datagram());
  EXPECT_EQ(parsed.status, GetParam().status);
}

// A well-formed address message, changed by `mutate` after it is built.
std::vector<char> Mutated(const std::function<void(nlmsghdr*)>& mutate, AddressSpec spec = {}) {
  Message message = AddressMessage(spec);
  // Runs after libmnl has made every length agree, so that a case can make one of them disagree.
  mutate(message.get());
  // The dump is ended properly, so a parser that overlooked the change would answer Done and fail
  // the test.
  Message done = Done();
  return Datagram({message.get(), done.get()});
}

// Each case breaks one rule, and the expected status tells apart a reply to give up on, a dump the
// kernel flagged as inconsistent, and one that merely has more to come.
INSTANTIATE_TEST_SUITE_P(
    Reply, Refusal,
    testing::Values(
        RefusalCase{"PrefixPast32", [] { return Mutated([](nlmsghdr*) {}, {.prefix = 33}); }, ReplyStatus::Failed},
        RefusalCase{"NoAddress", [] { return Mutated([](nlmsghdr*) {}, {.address = nullptr, .local = nullptr}); },
                    ReplyStatus::Failed},
        RefusalCase{"ShortAddressAttribute",
                    [] {
                      return Mutated([](nlmsghdr* m) {
                        // The first attribute after the header is IFA_ADDRESS.
                        auto* attribute = static_cast<nlattr*>(mnl_nlmsg_get_payload_offset(m, sizeof(ifaddrmsg)));
                        // Four bytes of attribute header and two of address. Six still rounds up
                        // to eight, so the next attribute is found in its place and only the size
                        // of this one is at fault.
                        attribute->nla_len = 6;  // two bytes of address, then padding
                      });
                    },
                    ReplyStatus::Failed},
        RefusalCase{"AttributeRunsPastTheMessage",
                    [] {
                      return Mutated([](nlmsghdr* m) {
                        // The message goes from 48 bytes to 44. That leaves four bytes for the
                        // label, whose own length says seven: four of header and "a0" with its
                        // null.
                        m->nlmsg_len -= 4;  // cuts the last attribute short
                      });
                    },
                    ReplyStatus::Failed},
        RefusalCase{"PayloadShorterThanItsHeader",
                    [] {
                      Message message(RTM_NEWADDR);
                      // Four bytes, where an ifaddrmsg takes eight.
                      mnl_nlmsg_put_extra_header(message.get(), 4);
                      return Datagram({message.get()});
                    },
                    ReplyStatus::Failed},
        RefusalCase{"AnotherRequestsSequence", [] { return Mutated([](nlmsghdr* m) { m->nlmsg_seq = kSeq + 1; }); },
                    ReplyStatus::Failed},
        RefusalCase{"ZeroSequence", [] { return Mutated([](nlmsghdr* m) { m->nlmsg_seq = 0; }); }, ReplyStatus::Failed},
        RefusalCase{"AnotherPort", [] { return Mutated([](nlmsghdr* m) { m->nlmsg_pid = 0; }); }, ReplyStatus::Failed},
        RefusalCase{"TruncatedDatagram",
                    [] {
                      auto datagram = Mutated([](nlmsghdr*) {});
                      // The datagram goes from 68 bytes to 65, so the closing message claims 20
                      // bytes and has 17.
                      datagram.resize(datagram.size() - 3);
                      return datagram;
                    },
                    ReplyStatus::Failed},
        RefusalCase{"ErrorReply",
                    [] {
                      Message error(NLMSG_ERROR, 0);
                      auto* payload = static_cast<nlmsgerr*>(mnl_nlmsg_put_extra_header(error.get(), sizeof(nlmsgerr)));
                      // The kernel sends errors as negative errno values; zero here would be an
                      // acknowledgement.
                      payload->error = -ENOBUFS;
                      return Datagram({error.get()});
                    },
                    ReplyStatus::Failed},
        RefusalCase{"DumpFailedPartWay",
                    [] {
                      Message done = Done(-EMSGSIZE);
                      return Datagram({done.get()});
                    },
                    ReplyStatus::Failed},
        RefusalCase{"TableChangedDuringTheDump",
                    [] { return Mutated([](nlmsghdr* m) { m->nlmsg_flags |= NLM_F_DUMP_INTR; }); },
                    ReplyStatus::Interrupted},
        RefusalCase{"UnfinishedDumpAsksForMore",
                    [] {
                      // A valid row with no NLMSG_DONE after it, as when a dump takes several
                      // receives.
                      Message message = AddressMessage({});
                      return Datagram({message.get()});
                    },
                    ReplyStatus::More}),
    [](const auto& test) { return test.param.name; });

// A dump that is read across the kernel's flag gives every row of the
// flagged datagram, and ends as the dump does.
TEST(Reply, ADatagramReadAcrossTheKernelsFlagGivesItsRows) {
  Message first = AddressMessage({.local = "192.0.2.3"});
  Message second = AddressMessage({.local = "192.0.2.1"});
  // Only the second message is flagged, so the rows on both sides of the flag's start are tried.
  second.get()->nlmsg_flags |= NLM_F_DUMP_INTR;
  Message done = Done();
  const std::vector<char> datagram = Datagram({first.get(), second.get(), done.get()});
  AddressRows sink;
  // The final true asks the parser to read on past NLM_F_DUMP_INTR.
  ASSERT_EQ(ParseReply(datagram.data(), datagram.size(), kSeq, kPortid, OnAddressMessage, &sink, true),
            ReplyStatus::Done);
  ASSERT_EQ(sink.size(), 2u);
  EXPECT_EQ(sink[1].dwAddr, Address("192.0.2.1"));
  // The same bytes read without that argument are refused, so the argument alone makes the
  // difference.
  EXPECT_EQ(ParseAddresses(datagram).status, ReplyStatus::Interrupted);
}

TEST(Reply, SkipsOtherFamiliesAndKeepsTheKernelsOrder) {
  // The dump must go on past this message, not fail on it, even though its attributes hold
  // four-byte addresses.
  Message v6 = AddressMessage({.family = AF_INET6});
  // The addresses come as .3, .1, .2, neither rising nor falling, so sorting in either direction
  // would show.
  Message first = AddressMessage({.local = "192.0.2.3"});
  Message second = AddressMessage({.local = "192.0.2.1"});
  Message third = AddressMessage({.local = "192.0.2.2"});
  Message done = Done();
  const Parsed parsed = ParseAddresses(Datagram({v6.get(), first.get(), second.get(), third.get(), done.get()}));
  ASSERT_EQ(parsed.status, ReplyStatus::Done);
  ASSERT_EQ(parsed.rows.size(), 3u);
  EXPECT_EQ(parsed.rows[0].dwAddr, Address("192.0.2.3"));
  EXPECT_EQ(parsed.rows[1].dwAddr, Address("192.0.2.1"));
  EXPECT_EQ(parsed.rows[2].dwAddr, Address("192.0.2.2"));
}

// The family stays zero, since libmnl clears the extra header. That marks the link's own
// announcement; the bridge test sets the family afterwards.
Message Link(std::uint16_t type, int index, unsigned flags) {
  Message message(type);
  auto* header = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(message.get(), sizeof(ifinfomsg)));
  header->ifi_index = index;
  header->ifi_flags = flags;
  return message;
}

// The kernel knows an address by its link, local address, prefix and its
// peer's network: on a point-to-point link one local address and prefix is
// held once for each peer.
TEST(AddressRecords, AreOneAddressAsTheKernelMatchesThem) {
  // The link is 7 in every record, so only address, mask and peer can tell two records apart.
  const auto record = [](const char* local, const char* mask, const char* peer) {
    return AddressRecord{{Address(local), 7, Address(mask), 0, 65535, 0, MIB_IPADDR_PRIMARY}, Address(peer)};
  };
  const struct {
    const char* name;
    AddressRecord a, b;
    bool same;
  } cases[] = {
      {"another peer", record("192.0.2.1", "255.255.255.255", "192.0.2.2"),
       record("192.0.2.1", "255.255.255.255", "192.0.2.3"), false},
      {"the same peer", record("192.0.2.1", "255.255.255.255", "192.0.2.2"),
       record("192.0.2.1", "255.255.255.255", "192.0.2.2"), true},
      {"a peer in the same network", record("192.0.2.1", "255.255.255.0", "192.0.2.1"),
       record("192.0.2.1", "255.255.255.0", "192.0.2.9"), true},
      {"another prefix", record("192.0.2.1", "255.255.255.0", "192.0.2.1"),
       record("192.0.2.1", "255.255.0.0", "192.0.2.1"), false},
  };
  for (const auto& c : cases) {
    // The direct comparison and both lookups of the index must agree, so a change to what makes an
    // address the same has to reach all three.
    EXPECT_EQ(SameAddress(c.a, c.b), c.same) << c.name;
    AddressRows rows;
    rows.Append(c.a);
    AddressIndex index(rows);
    EXPECT_EQ(index.HoldsAddress(c.b), c.same) << c.name;
    EXPECT_EQ(index.HoldsRow(c.b), c.same) << c.name;
  }
}

// What a dump's order of links shows of the kernel's walk outweighs what its
// version says; a dump that shows nothing leaves the version's word.
TEST(LinkOrder, IsWhatTheDumpsShowed) {
  // Only the link number of a row matters here; the other fields are filler.
  const auto rowsOf = [](const std::vector<DWORD>& links) {
    AddressRows rows;
    for (const DWORD link : links) rows.Append(AddressRecord{{0, link, 0, 0, 65535, 0, 0}, 0});
    return rows;
  };
  // Never taught anything, so it gives the answer for the running kernel's version. The last case
  // compares with it and so holds on any kernel.
  const LinkOrder byRelease;
  // The numbers suit a walk over 256 buckets by link number modulo 256. There 300 falls in bucket
  // 44 and comes before 45, which a walk by index never gives; 256 falls in bucket 0 and would
  // come before 255, so 255 then 256 shows a walk by index. Links 1, 2, 3 come in the same order
  // either way.
  const struct {
    const char* name;
    std::vector<std::vector<DWORD>> dumps;
    bool byIndex;
  } cases[] = {
      {"by index across a bucket's edge", {{1, 255, 256, 256, 300}}, true},
      {"a link before one of lower index", {{1, 300, 45}}, false},
      {"by index once, then never by bucket", {{255, 256}, {300, 45}}, true},
      {"by bucket once, then never by index", {{300, 45}, {255, 256}}, false},
      {"below every bucket's edge: as the release says", {{1, 2, 3}}, byRelease.ByIndex()},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, because what Learn finds lasts: the first dump that shows an
    // order settles it, and a later one that contradicts it changes nothing.
    LinkOrder order;
    for (const auto& dump : c.dumps) order.Learn(rowsOf(dump));
    EXPECT_EQ(order.ByIndex(), c.byIndex) << c.name;
  }
}

// A bridge announces its ports in a family of its own; a port that leaves
// the bridge is announced deleted there, and the link stays.
TEST(LinkStates, HearOnlyTheLinksOwnAnnouncements) {
  LinkStates states;
  Message up = Link(RTM_NEWLINK, 5, IFF_UP | IFF_RUNNING);
  ASSERT_EQ(LinkStates::OnLinkAnnouncement(up.get(), &states), MNL_CB_OK);
  ASSERT_TRUE(states.Connected(5));
  Message port = Link(RTM_DELLINK, 5, IFF_UP | IFF_RUNNING);
  // The family is the only difference between this message and the later one that does remove the
  // link.
  static_cast<ifinfomsg*>(mnl_nlmsg_get_payload(port.get()))->ifi_family = AF_BRIDGE;
  // An announcement that is passed over still returns MNL_CB_OK, so the messages after it are
  // read.
  ASSERT_EQ(LinkStates::OnLinkAnnouncement(port.get(), &states), MNL_CB_OK);
  EXPECT_TRUE(states.Connected(5)) << "a port leaving its bridge took for the link going away";
  Message gone = Link(RTM_DELLINK, 5, IFF_UP | IFF_RUNNING);
  ASSERT_EQ(LinkStates::OnLinkAnnouncement(gone.get(), &states), MNL_CB_OK);
  EXPECT_FALSE(states.Connected(5));
}

TEST(LinkStates, ReadsTheNameAndRefusesAttributesThatDoNotEndWithThePayload) {
  struct Case {
    const char* name;
    std::function<void(nlmsghdr*)> mutate;
    ReplyStatus status;
  };
  const Case cases[] = {
      {"well formed", [](nlmsghdr*) {}, ReplyStatus::Done},
      {"two bytes after the last attribute",
       [](nlmsghdr* m) {
         // The link message grows from 40 bytes to 42. Two bytes are too few for an attribute's
         // four-byte header, so the attributes no longer end where the payload does.
         std::memset(static_cast<char*>(mnl_nlmsg_get_payload_tail(m)), 0, 2);
         m->nlmsg_len += 2;
       },
       ReplyStatus::Failed},
      {"the name cut short",
       [](nlmsghdr* m) {
         auto* name = static_cast<nlattr*>(mnl_nlmsg_get_payload_offset(m, sizeof(ifinfomsg)));
         // The length covers the attribute's header alone, without even the null that ends a
         // string.
         name->nla_len = sizeof(nlattr);  // no characters at all
       },
       ReplyStatus::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Message link = Link(RTM_NEWLINK, 3, IFF_UP | IFF_RUNNING), done = Done();
    // Added before the change is made, since the cases count on the name being the last and only
    // attribute.
    mnl_attr_put_strz(link.get(), IFLA_IFNAME, "a0");
    c.mutate(link.get());
    LinkStates states;
    const auto datagram = Datagram({link.get(), done.get()});
    ASSERT_EQ(ParseReply(datagram.data(), datagram.size(), kSeq, kPortid, LinkStates::OnLinkMessage, &states),
              c.status);
    if (c.status != ReplyStatus::Done) continue;
    // Ends the dump before the states are asked, as each test that reads a dump does;
    // announcements alone need no such call.
    states.EndDump();
    // Stops the test here if there is no name, before the next line dereferences it.
    ASSERT_NE(states.Name(3), nullptr);
    EXPECT_EQ(*states.Name(3), "a0");
  }
}

TEST(LinkStates, ConnectedOnlyWhenUpAndRunning) {
  // One link has both flags and the others lack one each, so neither flag alone can pass for
  // connected. The links come as 3, 1, 2, so lookups cannot lean on a rising order.
  Message up = Link(RTM_NEWLINK, 3, IFF_UP | IFF_RUNNING), noCarrier = Link(RTM_NEWLINK, 1, IFF_UP),
          down = Link(RTM_NEWLINK, 2, IFF_RUNNING), done = Done();
  LinkStates states;
  const auto datagram = Datagram({up.get(), noCarrier.get(), down.get(), done.get()});
  ASSERT_EQ(ParseReply(datagram.data(), datagram.size(), kSeq, kPortid, LinkStates::OnLinkMessage, &states),
            ReplyStatus::Done);
  states.EndDump();
  EXPECT_TRUE(states.Connected(3));
  EXPECT_FALSE(states.Connected(1));
  EXPECT_FALSE(states.Connected(2));
  EXPECT_FALSE(states.Connected(4)) << "an interface missing from the dump";
}

// Announcements carry the numbers of whoever caused them, and each says a
// link's whole state now: it replaces what the dump read, adds a link the
// dump had not seen, or takes a deleted one away.
TEST(LinkStates, AnnouncementsReplaceAddAndRemoveLinks) {
  Message one = Link(RTM_NEWLINK, 1, IFF_UP | IFF_RUNNING), two = Link(RTM_NEWLINK, 2, IFF_UP | IFF_RUNNING),
          twoAgain = Link(RTM_NEWLINK, 2, IFF_UP), done = Done();
  LinkStates states;
  // A link that moved within the dump may come twice; the later read is the newer.
  const auto dump = Datagram({one.get(), two.get(), twoAgain.get(), done.get()});
  ASSERT_EQ(ParseReply(dump.data(), dump.size(), kSeq, kPortid, LinkStates::OnLinkMessage, &states), ReplyStatus::Done);
  states.EndDump();
  // Link 2 came first as running and then without IFF_RUNNING; the second message holds.
  EXPECT_FALSE(states.Connected(2));

  Message oneDown = Link(RTM_NEWLINK, 1, IFF_RUNNING), twoUp = Link(RTM_NEWLINK, 2, IFF_UP | IFF_RUNNING),
          three = Link(RTM_NEWLINK, 3, IFF_UP | IFF_RUNNING), twoGone = Link(RTM_DELLINK, 2, IFF_UP | IFF_RUNNING);
  for (nlmsghdr* message : {oneDown.get(), twoUp.get(), three.get(), twoGone.get()}) {
    // A sequence of zero and a foreign port would make ParseReply refuse the message.
    // ParseAnnouncements is given no numbers to compare.
    message->nlmsg_seq = 0;
    message->nlmsg_pid = 4242;
    message->nlmsg_flags = 0;
  }
  // Link 2 is announced up and then deleted, so the order counts. The deletion still carries both
  // flags, so the message's type, not its flags, must take the link away.
  const auto announced = Datagram({oneDown.get(), twoUp.get(), three.get(), twoGone.get()});
  ASSERT_TRUE(ParseAnnouncements(announced.data(), announced.size(), LinkStates::OnLinkAnnouncement, &states));
  EXPECT_FALSE(states.Connected(1));
  EXPECT_FALSE(states.Connected(2)) << "deleted";
  EXPECT_TRUE(states.Connected(3)) << "announced only";

  auto cut = announced;
  // The four messages are 32 bytes each; of the 128 bytes 125 remain, and the last message runs
  // past the end.
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(ParseAnnouncements(cut.data(), cut.size(), LinkStates::OnLinkAnnouncement, &states));
}

}  // namespace
