// Turns the messages of an IPv4 address dump into rows of the address table.
#pragma once

#include <windows.h>
#include <iphlpapi.h>
#include <libmnl/libmnl.h>

#include <cstddef>
#include <new>
#include <span>
#include <vector>

// A row of the table, with the one thing more that the kernel knows the
// address by: on a point-to-point link one local address and prefix may be
// held twice, with two peers.
struct AddressRecord : MIB_IPADDRROW {
  DWORD peer;  // IFA_ADDRESS: the peer's on a point-to-point link, else the local address
};

// The rows of one dump, in the kernel's order. Cleared, it keeps its room
// for the next dump, which then grows only where the table did.
class AddressRows {
 public:
  // Throws std::bad_alloc when there is no room for another row.
  void Append(const AddressRecord& row) { rows_.push_back(row); }
  // Forgets the rows and keeps the room for the next dump.
  void Clear() {
    rows_.clear();
    outOfMemory = false;
  }
  std::size_t size() const { return rows_.size(); }
  const AddressRecord& operator[](std::size_t at) const { return rows_[at]; }
  // Calls `visit` with each row, in order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const AddressRecord& row : rows_) visit(row);
  }

  bool outOfMemory = false;  // a row found no room; the dump is refused

 private:
  std::vector<AddressRecord> rows_;
};

// One link's rows, from a dump of that link alone.
struct LinkRows {
  DWORD index;
  AddressRows rows;
};

// Writes `table` into `into` with the rows of each link of `links` (in
// ascending index order) in place of those it held. A link the table held
// no rows of goes where the kernel's dump would put it, which only
// `byIndex` tells: the kernel dumps links in ascending index order, as the
// table's links must then stand too. False, with `into` not to be used, when
// a link's rows are not together in the table or a new link has no place.
bool Splice(const AddressRows& table, std::span<const LinkRows> links, bool byIndex, AddressRows& into);

// An mnl_cb_t over an AddressRows. Refuses a message that is malformed in
// any way it reads; skips messages that carry no IPv4 address.
int OnAddressMessage(const nlmsghdr* message, void* rows);

// The same address: interface, address, mask and the peer's network, which
// the kernel knows it by.
bool SameAddress(const AddressRecord& a, const AddressRecord& b);
// The same rows, field by field, in the same order.
bool SameRows(const AddressRows& a, const AddressRows& b);

enum class AddressMessage { Row, NotIpv4, Malformed };

// Reads the address that an RTM_NEWADDR or RTM_DELADDR message describes
// into `row`, as the table shows it (its link's state aside).
AddressMessage ReadAddress(const nlmsghdr* message, AddressRecord& row);

// The body of an mnl_cb_t for such a message: hands its row to `take`;
// skips a message without an IPv4 address and refuses a malformed one. No
// room for what `take` keeps refuses it too, and says so in `outOfMemory`.
template <typename Take>
int TakeAddress(const nlmsghdr* message, bool& outOfMemory, Take&& take) {
  AddressRecord row;
  switch (ReadAddress(message, row)) {
    case AddressMessage::Malformed:
      return MNL_CB_ERROR;
    case AddressMessage::NotIpv4:
      return MNL_CB_OK;
    case AddressMessage::Row:
      break;
  }
  // No exception may cross libmnl's C frames.
  try {
    take(row);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

// Finds rows by what the kernel knows an address by (SameAddress), to tell what an announcement restates. A few
// look-ups scan the rows; more sort a copy of them once, which costs more than a scan of a large table.
class AddressIndex {
 public:
  // `rows` must outlive the index, unchanged.
  explicit AddressIndex(const AddressRows& rows) : rows_(rows) {}
  // The same address (SameAddress).
  bool HoldsAddress(const AddressRecord& row);
  // One whose every field is the same.
  bool HoldsRow(const AddressRecord& row);

 private:
  static constexpr int kScans = 16;
  // Whether a row of the same address satisfies `match`.
  template <typename Match>
  bool Holds(const AddressRecord& row, Match&& match);

  const AddressRows& rows_;
  int lookups_ = 0;
  std::vector<AddressRecord> sorted_;  // once there were more look-ups than scans
};
