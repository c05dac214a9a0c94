#include "table_reader.h"

#include <sys/stat.h>

#include <chrono>
#include <utility>

namespace {
// A read keeps trying this long, however many dumps that takes, before the
// caller is told the table cannot be read now.
constexpr auto kPatience = std::chrono::seconds(1);
}  // namespace

std::optional<TableReader::NamespaceId> TableReader::CurrentNamespace() {
  // The calling thread's: one that entered another namespace (setns) reads
  // that one's table, and its sockets are made there.
  struct stat status {};
  if (stat("/proc/thread-self/ns/net", &status) != 0) return std::nullopt;
  return NamespaceId{status.st_dev, status.st_ino};
}

TableReader::Outcome TableReader::Read(std::optional<std::size_t> room, Deadline deadline) {
  const Outcome outcome = ReadViews(room, deadline);
  if (outcome == Outcome::Failed || outcome == Outcome::OutOfMemory) Forget();
  return outcome;
}

void TableReader::Forget() {
  underWay_.reset();
  addresses_.reset();
  links_.reset();
  socket_.reset();
  where_.reset();
}

TableReader::Outcome TableReader::ReadViews(std::optional<std::size_t> room, Deadline deadline) {
  const std::optional<NamespaceId> here = CurrentNamespace();
  if (!here || here != where_) {
    Forget();
    where_ = here;
  }
  if (!addresses_) addresses_.emplace();
  AddressView::Outcome addresses = addresses_->Refresh(socket_, deadline);
  bool linksRead = false;
  for (;;) {
    if (addresses == AddressView::Outcome::Failed) return Outcome::Failed;
    if (addresses == AddressView::Outcome::OutOfMemory) return Outcome::OutOfMemory;
    // Measured after every refresh, the last one included: the rows the
    // caller copies are never more than it made room for.
    if (!room || addresses_->rows().size() > *room) return Outcome::TooLarge;
    // The rows stand beside the links' states once every address dumped
    // whole while the links were dumped held through that dump too, or its
    // link was read again, whole.
    if (linksRead && addresses != AddressView::Outcome::Read) return Outcome::Read;
    if (!links_) links_.emplace();
    if (!links_->Refresh(socket_, deadline)) return Outcome::Failed;
    linksRead = true;
    addresses = addresses_->Refresh(socket_, deadline);
  }
}

Deadline TableReader::ReadDeadline() {
  const auto now = std::chrono::steady_clock::now();
  if (!underWay_ || now >= *underWay_) underWay_ = now + kPatience;
  return *underWay_;
}

void TableReader::FinishRead() {
  if (followers_ > 0)
    names_ = links_->states();
  else
    names_ = std::move(*links_).TakeStates();
  AbandonRead();
}

void TableReader::AbandonRead() {
  underWay_.reset();
  CloseUnlessFollowed();
}

std::optional<std::string> TableReader::Name(DWORD index) const {
  if (const std::string* name = names_.Name(index)) return *name;
  return std::nullopt;
}

void TableReader::Follow() { ++followers_; }

void TableReader::Unfollow() {
  if (--followers_ == 0) CloseUnlessFollowed();
}

void TableReader::DrainLinks() {
  if (links_) links_->Drain();
}

void TableReader::CloseUnlessFollowed() {
  // Open, a view's announcements queue up in the kernel until the next read.
  if (followers_ > 0) return;
  addresses_.reset();
  links_.reset();
}

namespace {
std::mutex processReaderMutex;
}  // namespace

TableReader& ProcessReader::Reader() {
  static TableReader reader;
  return reader;
}

ProcessReader::ProcessReader() : lease_(processReaderMutex), reader_(Reader()) {}

void ProcessReader::DrainLinksUnlessBusy() {
  const std::unique_lock lease(processReaderMutex, std::try_to_lock);
  if (lease) Reader().DrainLinks();
}
