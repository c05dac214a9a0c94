// Turns the messages of an IPv4 address dump into rows of the address table.
#pragma once

#include <windows.h>
#include <iphlpapi.h>
#include <libmnl/libmnl.h>

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

// A row of the table, with the one thing more that the kernel knows the
// address by: on a point-to-point link one local address and prefix may be
// held twice, with two peers.
struct AddressRecord : MIB_IPADDRROW {
  DWORD peer;  // IFA_ADDRESS: the peer's on a point-to-point link, else the local address
};

// The rows of one dump, in the kernel's order, kept in blocks that never
// move: a table of 100,000 rows grows without being copied as it grows, and
// each block's pages are faulted in at once rather than one trap a page. The
// first blocks are small, for the many tables of one link; a large table's
// later blocks are each a huge page.
class AddressRows {
 public:
  // Throws std::bad_alloc when there is no room for another block.
  void Append(const AddressRecord& row) {
    if (size_ == capacity_) AddBlock();
    const auto [block, at] = Place(size_);
    blocks_[block].rows[at] = row;
    ++size_;
  }
  // Forgets the rows and keeps the blocks for the next dump.
  void Clear() {
    size_ = 0;
    outOfMemory = false;
  }
  std::size_t size() const { return size_; }
  const AddressRecord& operator[](std::size_t at) const {
    const auto [block, offset] = Place(at);
    return blocks_[block].rows[offset];
  }
  // Calls `visit` with each row, in order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t at = 0; at < size_; ++at) visit((*this)[at]);
  }

  bool outOfMemory = false;  // a row found no room; the dump is refused

 private:
  static constexpr std::size_t kSmallBlockRows = 2048;  // 56 KiB
  static constexpr std::size_t kSmallBlocks = 8;
  static constexpr std::size_t kSmallRows = kSmallBlocks * kSmallBlockRows;
  static constexpr std::size_t kLargeBlockRows = (std::size_t{2} << 20) / sizeof(AddressRecord);  // in a huge page

  struct Block {
    Block(AddressRecord* first, bool isMapped) : rows(first), mapped(isMapped) {}
    Block(Block&& other) noexcept : rows(std::exchange(other.rows, nullptr)), mapped(other.mapped) {}
    Block& operator=(Block&&) = delete;
    ~Block();
    AddressRecord* rows;
    bool mapped;
  };

  // The block that holds row `at`, and its place there.
  static std::pair<std::size_t, std::size_t> Place(std::size_t at) {
    if (at < kSmallRows) return {at / kSmallBlockRows, at % kSmallBlockRows};
    at -= kSmallRows;
    return {kSmallBlocks + at / kLargeBlockRows, at % kLargeBlockRows};
  }
  void AddBlock();

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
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

// Faults in the pages of a block about to be written, in one system call
// rather than a trap each. Only a hint; a kernel without it changes nothing.
void PrepareToWrite(void* block, std::size_t size);
