// The IPv4 addresses as the kernel holds them, read by dumps and kept true by
// what the kernel announces.
#pragma once

#include <windows.h>
#include <iphlpapi.h>

#include <memory>
#include <vector>

#include "address_rows.h"
#include "announcements.h"
#include "route_socket.h"

class AddressView {
 public:
  // Joins the address announcements before anything is read.
  AddressView();

  enum class Outcome {
    Unchanged,    // the rows are still the table
    Read,         // the rows were read again, and are the table now
    Patched,      // only the links that changed were read again, each whole
    Failed,       // a dump failed, or none could be trusted by the deadline
    OutOfMemory,  // a dump found no room for its rows
  };
  // Brings the rows up to a table the kernel held since the call began:
  // dumps again only the links whose addresses came, went or changed, and
  // every link when what was announced is unknown.
  Outcome Refresh(std::unique_ptr<RouteSocket>& socket, Deadline deadline);

  // After a Refresh that did not fail.
  const AddressRows& rows() const { return rows_; }

 private:
  struct Check;
  // Reads what was announced since the last check and tells whether `rows_`
  // is, with it, a table the kernel held.
  // `known` holds addresses that were there before `rows_` was read, less
  // those in `gone`; nothing, when none is known to have been.
  bool Verify(const AddressRows* known, const std::vector<AddressRecord>& gone);
  // Makes the rows last read the known ones, for the next dump's check.
  void RememberRows();
  // The known rows with the links the last check found changed dumped
  // again, into `rows_`, each until nothing was announced of it while it was
  // dumped; false when that cannot be done and every link is to be dumped.
  bool DumpChangedLinks(std::unique_ptr<RouteSocket>& socket, Deadline deadline);
  // Reads what was announced since the last drain; true when what it says of
  // `link` is not restated by `held` as known from `known` and `gone`. The
  // deletions heard, of any link, go to `roundDeleted_`; any other link
  // heard of that is not among those still to be dumped, `changed_` from
  // `toDump` on, goes to `stale_`.
  bool HeardOf(std::size_t toDump, DWORD link, const AddressRows& held, const AddressRows* known,
               const std::vector<AddressRecord>& gone, bool& heardAll);

  Announcements news_;
  AddressRows rows_;      // the last dump
  bool current_ = false;  // `rows_` passed its check and nothing was announced since
  // The dump before `rows_`, with the addresses announced deleted since it
  // was read; or nothing known, after lost announcements.
  AddressRows known_;
  bool knownValid_ = false;
  std::vector<AddressRecord> gone_;
  // What the last check heard deleted, and whether it heard all.
  std::vector<AddressRecord> deleted_;
  // The links whose rows the last check could not trust, by index.
  std::vector<DWORD> changed_;
  std::vector<LinkRows> linkDumps_;          // their rows, kept for their blocks
  AddressRows tried_;                        // a link's rows from a dump that was run across
  std::vector<AddressRecord> roundDeleted_;  // deleted, as heard while links are dumped
  // Links announced changed after their rows were read, while others were
  // dumped: the rows are a table of links each read whole, but these are to
  // be read again before the rows are called unchanged.
  std::vector<DWORD> stale_;
  bool heardAll_ = false;
  bool outOfMemory_ = false;
};
