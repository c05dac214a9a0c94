// A reader of the IPv4 address table: it owns the routing socket, the views
// of the addresses and links that the kernel's announcements keep true, and
// the links' names that the last snapshot was read beside.
#pragma once

#include <windows.h>

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "address_rows.h"
#include "address_view.h"
#include "link_states.h"
#include "route_socket.h"

class TableReader {
 public:
  enum class Outcome {
    Read,         // rows() and Connected() are the table, as the kernel held it since the read began
    TooLarge,     // the addresses alone are more rows than there is room for
    Failed,       // a dump failed, or none could be trusted by the deadline
    OutOfMemory,  // no room for the rows
  };

  // Reads the table by `deadline`, into the views: dumping only what changed
  // since the last read while the views are kept, and every link otherwise.
  // `room` is how many rows the caller can take; with none, the read stops
  // at the addresses, for their count.
  // A read that fails leaves nothing behind: the next one starts as the
  // first did, on new sockets, whatever the failed one left half-read.
  Outcome Read(std::optional<std::size_t> room, Deadline deadline);
  // After a read that was Read: the rows in the kernel's order, and which
  // interfaces are up with a carrier.
  const AddressRows& rows() const { return addresses_->rows(); }
  bool Connected(DWORD index) const { return links_->states().Connected(index); }

  // When the read under way gives up: a size probe and the fills that follow
  // it are one read and share one second, unless it has passed already.
  Deadline ReadDeadline();

  // The read's rows were taken as the caller's snapshot: its links' names
  // are kept for Name(), and the views closed unless they are followed.
  void FinishRead();
  // A read that will not be taken ends: the views closed unless followed.
  void AbandonRead();
  // A read that was cut off part-way (no room for what it kept): the
  // sockets and views go, and the next read starts afresh.
  void Forget();
  // While followed (a caller waits for changes), the views stay open between
  // reads, so that the next read dumps only what was announced changed.
  void Follow();
  void Unfollow();
  // While followed, takes in what was announced of the links since the last
  // read, so that their queue does not overflow between reads.
  void DrainLinks();

  // The link's name as the last snapshot's link dump read it; nothing where
  // it held no such link, or one without a name. A copy: the names change
  // with the next snapshot, which another thread may take.
  std::optional<std::string> Name(DWORD index) const;

 private:
  struct NamespaceId {
    dev_t device;
    ino_t inode;
    bool operator==(const NamespaceId&) const = default;
  };
  static std::optional<NamespaceId> CurrentNamespace();
  Outcome ReadViews(std::optional<std::size_t> room, Deadline deadline);
  void CloseUnlessFollowed();

  std::unique_ptr<RouteSocket> socket_;
  // What the kernel announced is of the network namespace the views were
  // made in; a read in another one starts afresh.
  std::optional<NamespaceId> where_;
  std::optional<Deadline> underWay_;  // from a probe until its fill is taken or given up
  std::optional<AddressView> addresses_;
  std::optional<LinkView> links_;
  LinkStates names_;
  int followers_ = 0;
};

// GetIpAddrTable, the aliases and the change notifications take no context,
// so the reader they share is the process's one: made at the first call that
// needs it, lent to one call at a time, and destroyed with the process's
// other statics, when no call can be under way any more.
class ProcessReader {
 public:
  ProcessReader();
  TableReader* operator->() const { return &reader_; }
  TableReader& operator*() const { return reader_; }

  // DrainLinks, unless a call has the reader now: a read drains them itself.
  static void DrainLinksUnlessBusy();

 private:
  static TableReader& Reader();

  std::unique_lock<std::mutex> lease_;
  TableReader& reader_;
};
