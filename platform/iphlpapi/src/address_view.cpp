#include "address_view.h"

#include <linux/rtnetlink.h>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "dump_requests.h"
#include "link_order.h"

// Why what was announced decides whether a dump can be trusted: the kernel
// resumes each datagram of a dump by position in a link's list of addresses,
// so an address that comes or goes while it runs can make it skip or repeat
// another, and the kernel does not always flag that. An address changed in
// place (its lifetime refreshed, a flag flipped) moves nothing. Each change
// is announced right after it is made. So a dump read a table the kernel
// held when nothing heard by its check was a deletion, and every address
// announced was there before the dump began (not an addition) and is held by
// the dump as announced (read after the change). An address was there before
// the dump began when the dump before it read it and no deletion of it has
// been heard since: a deletion after that read is heard by this dump's check
// at the latest.
struct AddressView::Check {
  Check(const AddressRows& rows, const AddressRows* before, const std::vector<AddressRecord>& deletedBefore)
      : held(rows), known(before), gone(deletedBefore) {}
  // One that judges no link: every link announced is only named.
  static Check OfNoLink() {
    static const AddressRows kNoRows;
    static const std::vector<AddressRecord> kNoneGone;
    Check check(kNoRows, nullptr, kNoneGone);
    check.only = 0;
    return check;
  }

  const AddressRows& held;
  const AddressRows* known;  // nothing when no address is known to have been there
  const std::vector<AddressRecord>& gone;
  std::optional<AddressIndex> heldIndex, knownIndex;  // made when first needed
  std::vector<AddressRecord> deleted;
  std::vector<DWORD> changed;  // the links of the rows that do not hold
  // Where set, only what is announced of this link is judged against the
  // rows; any other link announced is only named in `others`. No link has
  // the index 0, which judges none.
  std::optional<DWORD> only;
  std::vector<DWORD> others;
  bool holds = true;
  bool outOfMemory = false;

  bool Restates(const AddressRecord& row) {
    if (known == nullptr) return false;
    if (std::any_of(gone.begin(), gone.end(), [&](const AddressRecord& g) { return SameAddress(g, row); }))
      return false;
    if (!heldIndex) heldIndex.emplace(held);
    if (known != &held && !knownIndex) knownIndex.emplace(*known);
    AddressIndex& before = known == &held ? *heldIndex : *knownIndex;
    return before.HoldsAddress(row) && heldIndex->HoldsRow(row);
  }

  static int OnMessage(const nlmsghdr* message, void* context) {
    auto& check = *static_cast<Check*>(context);
    const bool deletion = message->nlmsg_type == RTM_DELADDR;
    if (!deletion && message->nlmsg_type != RTM_NEWADDR) return MNL_CB_OK;
    return TakeAddress(message, check.outOfMemory, [&](const AddressRecord& row) {
      if (deletion) check.deleted.push_back(row);
      if (check.only && row.dwIndex != *check.only) {
        check.others.push_back(row.dwIndex);
        return;
      }
      if (deletion || !check.Restates(row)) {
        check.holds = false;
        check.changed.push_back(row.dwIndex);
      }
    });
  }
};

AddressView::AddressView() : announcements_(RTMGRP_IPV4_IFADDR) {}

namespace {
// Links by index, each once.
void SortOnce(std::vector<DWORD>& links) {
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());
}
}  // namespace

bool AddressView::Verify(const AddressRows* known, const std::vector<AddressRecord>& gone) {
  Check check{rows_, known, gone};
  heard_.all = announcements_.Drain(Check::OnMessage, &check);
  heard_.outOfMemory = check.outOfMemory;
  heard_.deleted = std::move(check.deleted);
  heard_.changed = std::move(check.changed);
  SortOnce(heard_.changed);
  return heard_.all && check.holds;
}

namespace {

// The rows of one link's dump; any other link's are not asked for.
int OnLinkAddressMessage(const nlmsghdr* message, void* context) {
  auto& link = *static_cast<LinkRows*>(context);
  if (message->nlmsg_type != RTM_NEWADDR) return MNL_CB_OK;
  return TakeAddress(message, link.rows.outOfMemory, [&](const AddressRecord& row) {
    if (row.dwIndex == link.index) link.rows.Append(row);
  });
}

}  // namespace

bool AddressView::DrainBetweenLinkDumps(std::size_t toDump, Check& check) {
  const bool heardAll = announcements_.Drain(Check::OnMessage, &check);
  heard_.outOfMemory = heard_.outOfMemory || check.outOfMemory;
  round_.deleted.insert(round_.deleted.end(), check.deleted.begin(), check.deleted.end());
  // A link announced that this round has dumped already, or will not dump,
  // changed after its rows were read: the next refresh reads it again.
  const auto later = heard_.changed.begin() + static_cast<std::ptrdiff_t>(toDump);
  for (const DWORD other : check.others)
    if (!std::binary_search(later, heard_.changed.end(), other)) stale_.push_back(other);
  return heardAll;
}

bool AddressView::DumpChangedLinks(std::unique_ptr<RouteSocket>& socket, Deadline deadline) {
  // The socket that read the rows: whether it asked for strict checking.
  const std::vector<DWORD>& changed = heard_.changed;
  if (!socket || !socket->strict() || changed.empty()) return false;
  if (round_.dumps.size() < changed.size()) round_.dumps.resize(changed.size());
  round_.deleted.clear();
  std::vector<AddressRecord> gone;
  for (std::size_t at = 0; at < changed.size(); ++at) {
    LinkRows& link = round_.dumps[at];
    link.index = changed[at];
    // What the link's announcements are judged against: the rows held of it
    // before, less the addresses heard deleted since they were read.
    const AddressRows* known = &known_;
    gone = gone_;
    std::size_t deletedFrom = 0;
    for (;;) {
      // What was announced before the link is dumped is older than its dump.
      if (Check before = Check::OfNoLink(); !DrainBetweenLinkDumps(at, before)) return false;
      gone.insert(gone.end(), round_.deleted.begin() + static_cast<std::ptrdiff_t>(deletedFrom), round_.deleted.end());
      deletedFrom = round_.deleted.size();
      // A link that went away cannot be dumped (the kernel answers ENODEV):
      // every link is then.
      if (DumpWhole(
              socket, DumpRequest::AddressesOf(link.index).header(), OnLinkAddressMessage, &link,
              [&] { link.rows.Clear(); }, deadline) != ReplyStatus::Done)
        return false;
      // Its rows are whole when nothing of it was announced while it was
      // dumped, but for what they hold as announced.
      Check during{link.rows, known, gone};
      during.only = link.index;
      if (!DrainBetweenLinkDumps(at + 1, during) || heard_.outOfMemory) return false;
      if (during.holds) break;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::swap(round_.tried, link.rows);
      known = &round_.tried;
      gone.clear();
    }
  }
  const std::span<const LinkRows> links(round_.dumps.data(), changed.size());
  return Splice(known_, links, KernelLinkOrder().InIndexOrder(known_, changed), rows_);
}

void AddressView::RememberRows() {
  std::swap(known_, rows_);  // the old known rows' blocks serve the next dump
  knownValid_ = heard_.all || !announcements_.joined();
  gone_ = std::move(heard_.deleted);
}

AddressView::Outcome AddressView::Refresh(std::unique_ptr<RouteSocket>& socket, Deadline deadline) {
  const bool wasCurrent = current_;
  if (current_) {
    if (announcements_.joined() && Verify(&rows_, {}) && stale_.empty()) return Outcome::Unchanged;
    if (heard_.outOfMemory) return Outcome::OutOfMemory;
    std::vector<DWORD>& changed = heard_.changed;
    changed.insert(changed.end(), stale_.begin(), stale_.end());
    stale_.clear();
    SortOnce(changed);
    current_ = false;
    RememberRows();
  }
  // Without announcements, only a first dump that found the very rows held
  // before is no change: one that settled after a second dump read others.
  bool sameAsBefore = wasCurrent && !announcements_.joined();
  // Once the rows were read, only the links that changed since are dumped
  // again, where the kernel dumps one link alone and its rows have a place.
  bool someLinks = wasCurrent && announcements_.joined() && heard_.all;
  for (;;) {
    if (someLinks) {
      if (DumpChangedLinks(socket, deadline)) {
        current_ = true;
        return Outcome::Patched;
      }
      if (heard_.outOfMemory) return Outcome::OutOfMemory;
    }
    stale_.clear();  // every link is read again
    // The kernel flags a dump across any address's change, so under changes
    // a dump of many links is hardly ever unflagged. Where it resumes each
    // datagram at a link's index, a change moves only its own link's rows,
    // and the announcements name that link, to be read again alone.
    if (DumpWhole(
            socket, DumpRequest::Addresses().header(), OnAddressMessage, &rows_, [&] { rows_.Clear(); }, deadline,
            announcements_.joined() && KernelLinkOrder().ByIndex()) != ReplyStatus::Done)
      return rows_.outOfMemory ? Outcome::OutOfMemory : Outcome::Failed;
    KernelLinkOrder().Learn(rows_);
    const AddressRows* known = knownValid_ ? &known_ : nullptr;
    // Where the announcements cannot be joined, a dump is trusted when the
    // one before it, also unflagged, found the very same rows.
    const bool held = announcements_.joined() ? Verify(known, gone_) : known != nullptr && SameRows(rows_, *known);
    if (heard_.outOfMemory) return Outcome::OutOfMemory;
    if (held) {
      current_ = true;
      return sameAsBefore ? Outcome::Unchanged : Outcome::Read;
    }
    if (std::chrono::steady_clock::now() >= deadline) return Outcome::Failed;
    someLinks = announcements_.joined() && heard_.all;
    RememberRows();
    sameAsBefore = false;
  }
}
