/*
 * Reads address messages into records, and compares and merges tables of them. ReadAddress checks
 * a message before it fills a record, and OnAddressMessage appends each record of a dump to its
 * rows. Comparisons rest on two tuples, KeyOf for the same address and FieldsOf for the same row.
 * Splice puts freshly dumped links into an older table, and AddressIndex looks up single rows in
 * one.
 */
#include "address_rows.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <tuple>

#include "attributes.h"

namespace {

// The IPv4 stack reassembles datagrams up to the largest the header can describe.
constexpr DWORD kReassemblySize = 65535;

// In network byte order: 24 gives 255.255.255.0. Prefix 0 stands apart because shifting 32 bits by
// 32 is undefined; ReadAddress refuses prefixes above 32 before calling this.
DWORD MaskOfPrefix(unsigned prefixLength) {
  return prefixLength == 0 ? 0 : htonl(~std::uint32_t{0} << (32 - prefixLength));
}

// The attributes this table reads, each a 32-bit value.
constexpr AttributeRule kAddressAttributes[] = {
    {IFA_ADDRESS, MNL_TYPE_U32}, {IFA_LOCAL, MNL_TYPE_U32}, {IFA_BROADCAST, MNL_TYPE_U32}, {IFA_FLAGS, MNL_TYPE_U32}};
// Indexes the array FindAttributes fills, so the order must be that of kAddressAttributes.
enum AddressAttribute { kAddress, kLocal, kBroadcast, kFlags };

// Two of the bits stand for a flag that is absent: flags of 0 give primary and dynamic, 0x0005,
// and IFA_F_PERMANENT alone gives 0x0001.
WORD TypeOf(std::uint32_t flags) {
  WORD type = 0;
  if (!(flags & IFA_F_SECONDARY)) type |= MIB_IPADDR_PRIMARY;
  if (!(flags & IFA_F_PERMANENT)) type |= MIB_IPADDR_DYNAMIC;
  if (flags & IFA_F_TENTATIVE) type |= MIB_IPADDR_TRANSIENT;
  return type;
}

}  // namespace

AddressMessage ReadAddress(const nlmsghdr* message, AddressRecord& row) {
  // The length comes first, since the header's fields are read right after.
  if (mnl_nlmsg_get_payload_len(message) < sizeof(ifaddrmsg)) return AddressMessage::Malformed;
  const auto* header = static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(message));
  if (header->ifa_family != AF_INET) return AddressMessage::NotIpv4;
  if (header->ifa_prefixlen > 32) return AddressMessage::Malformed;

  const nlattr* attributes[std::size(kAddressAttributes)];
  if (!FindAttributes(message, sizeof(ifaddrmsg), kAddressAttributes, attributes)) return AddressMessage::Malformed;
  // IFA_FLAGS, where present, extends the header's byte.
  const std::uint32_t flags = attributes[kFlags] != nullptr ? mnl_attr_get_u32(attributes[kFlags]) : header->ifa_flags;
  // On a point-to-point link IFA_ADDRESS is the peer's; IFA_LOCAL is ours.
  const nlattr* address = attributes[kLocal] != nullptr ? attributes[kLocal] : attributes[kAddress];
  if (address == nullptr) return AddressMessage::Malformed;
  // A missing broadcast address becomes 0, and without IFA_ADDRESS the peer is the local address.
  // `row` is written only on this path; the other results leave it as it was.
  row = AddressRecord{
      {mnl_attr_get_u32(address), header->ifa_index, MaskOfPrefix(header->ifa_prefixlen),
       attributes[kBroadcast] != nullptr ? mnl_attr_get_u32(attributes[kBroadcast]) : 0, kReassemblySize, 0, TypeOf(flags)},
      mnl_attr_get_u32(attributes[kAddress] != nullptr ? attributes[kAddress] : address)};
  return AddressMessage::Row;
}

int OnAddressMessage(const nlmsghdr* message, void* context) {
  auto& rows = *static_cast<AddressRows*>(context);
  if (message->nlmsg_type != RTM_NEWADDR) return MNL_CB_OK;
  return TakeAddress(message, rows.outOfMemory, [&](const AddressRecord& row) { rows.Append(row); });
}

namespace {
// As the kernel matches an address to add or delete: its peer (or its own
// address) compared under its mask.
auto KeyOf(const AddressRecord& row) {
  return std::make_tuple(row.dwIndex, row.dwAddr, row.dwMask, row.peer & row.dwMask);
}
auto FieldsOf(const AddressRecord& row) {
  // Begins with the key, so rows with equal fields also have equal keys, which lets HoldsRow
  // search by key first. The tied part refers into `row` and must not outlive it.
  return std::tuple_cat(KeyOf(row), std::tie(row.dwBCastAddr, row.dwReasmSize, row.wType));
}
bool KeyBefore(const AddressRecord& a, const AddressRecord& b) { return KeyOf(a) < KeyOf(b); }
}  // namespace

// Both refusals come before `into` is touched. `into` must not be `table`, as it is cleared before
// the rows are copied.
bool Splice(const AddressRows& table, std::span<const LinkRows> links, bool byIndex, AddressRows& into) {
  // The table's runs of one link each, in order.
  struct Run {
    DWORD index;
    std::size_t begin, end;
  };
  std::vector<Run> runs;
  for (std::size_t at = 0; at < table.size(); ++at) {
    // Runs are half-open: links 2, 2, 5 give {2, 0, 2} and {5, 2, 3}.
    if (runs.empty() || runs.back().index != table[at].dwIndex) runs.push_back({table[at].dwIndex, at, at});
    ++runs.back().end;
  }
  // Strictly ascending, so a link that turns up again later, as in 2, 5, 2, fails too.
  const bool ascending = std::adjacent_find(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
                           return a.index >= b.index;
                         }) == runs.end();
  std::vector<DWORD> held(runs.size());
  std::transform(runs.begin(), runs.end(), held.begin(), [](const Run& run) { return run.index; });
  std::sort(held.begin(), held.end());
  for (const LinkRows& link : links) {
    const auto [first, last] = std::equal_range(held.begin(), held.end(), link.index);
    // More than one run means the link's rows are apart; none means it is new and needs the index
    // order to be placed.
    if (last - first > 1 || (first == last && !(ascending && byIndex))) return false;
  }

  into.Clear();
  const auto copy = [&](const AddressRows& rows, std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; at < end; ++at) into.Append(rows[at]);
  };
  const auto replacement = [&](DWORD index) -> const LinkRows* {
    const auto link = std::lower_bound(links.begin(), links.end(), index,
                                       [](const LinkRows& l, DWORD wanted) { return l.index < wanted; });
    return link != links.end() && link->index == index ? &*link : nullptr;
  };
  // With runs 2 and 5 and links 3 and 5, run 2 is copied, 3 goes in before 5, and 5 is replaced. A
  // replacement without rows drops its link from the table.
  auto next = links.begin();  // by index, for the links the table held no rows of
  for (const Run& run : runs) {
    for (; ascending && next != links.end() && next->index < run.index; ++next) copy(next->rows, 0, next->rows.size());
    // Steps past a link that has a run, which is replaced below, so that it is not inserted a
    // second time as a new one.
    if (ascending && next != links.end() && next->index == run.index) ++next;
    if (const LinkRows* link = replacement(run.index))
      copy(link->rows, 0, link->rows.size());
    else
      copy(table, run.begin, run.end);
  }
  // Links above the last run's index, or all of them when the table was empty.
  for (; ascending && next != links.end(); ++next) copy(next->rows, 0, next->rows.size());
  return true;
}

bool SameAddress(const AddressRecord& a, const AddressRecord& b) { return KeyOf(a) == KeyOf(b); }

bool SameRows(const AddressRows& a, const AddressRows& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at)
    if (FieldsOf(a[at]) != FieldsOf(b[at])) return false;
  return true;
}

template <typename Match>
bool AddressIndex::Holds(const AddressRecord& row, Match&& match) {
  // The first 16 look-ups scan; the 17th makes the sorted copy that it and later ones search.
  if (++lookups_ <= kScans) {
    for (std::size_t at = 0; at < rows_.size(); ++at)
      if (SameAddress(rows_[at], row) && match(rows_[at])) return true;
    return false;
  }
  // Sizes differ only until the copy is made; an empty table needs none, and the search then finds
  // nothing.
  if (sorted_.size() != rows_.size()) {
    sorted_.clear();
    sorted_.reserve(rows_.size());
    rows_.ForEach([&](const AddressRecord& held) { sorted_.push_back(held); });
    std::sort(sorted_.begin(), sorted_.end(), KeyBefore);
  }
  // A dump run across a change may hold one address twice.
  const auto [first, last] = std::equal_range(sorted_.begin(), sorted_.end(), row, KeyBefore);
  return std::any_of(first, last, match);
}

bool AddressIndex::HoldsAddress(const AddressRecord& row) {
  return Holds(row, [](const AddressRecord&) { return true; });
}

bool AddressIndex::HoldsRow(const AddressRecord& row) {
  // The key narrows the search, and the other fields then decide: an address whose broadcast value
  // changed is held as an address but not as a row.
  return Holds(row, [&](const AddressRecord& held) { return FieldsOf(held) == FieldsOf(row); });
}
