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
  // Reads what was announced since the last drain, while the changed links
  // are dumped, those from `toDump` on still to be: what it says of the link
  // that `check` judges goes to `check`, each deletion to the round's, and
  // each other link not still to be dumped to `stale_`. False when
  // announcements were lost.
  bool DrainBetweenLinkDumps(std::size_t toDump, Check& check);

  Announcements announcements_;
  AddressRows rows_;      // the last dump
  bool current_ = false;  // `rows_` passed its check and nothing was announced since
  // The dump before `rows_`, with the addresses announced deleted since it
  // was read; or nothing known, after lost announcements.
  AddressRows known_;
  bool knownValid_ = false;
  std::vector<AddressRecord> gone_;
  // Links announced changed after their rows were read, while others were
  // dumped: the rows are a table of links each read whole, but these are to
  // be read again before the rows are called unchanged.
  std::vector<DWORD> stale_;

  // What the last check heard.
  struct Heard {
    std::vector<AddressRecord> deleted;
    std::vector<DWORD> changed;  // the links whose rows it could not trust, by index
    bool all = false;            // nothing was lost
    bool outOfMemory = false;
  } heard_;

  // What a round of link dumps works in, kept from round to round for its room.
  struct LinkRound {
    std::vector<LinkRows> dumps;         // the changed links' rows
    AddressRows tried;                   // a link's rows from a dump that was run across
    std::vector<AddressRecord> deleted;  // as heard while the links are dumped
  } round_;
};
