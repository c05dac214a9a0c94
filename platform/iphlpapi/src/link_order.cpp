/*
 * Decides whether dumps list links by ascending index. Learn gathers evidence from the rows of
 * dumps into two flags; ByIndex weighs them, bucket evidence first, and falls back on the kernel's
 * release; InIndexOrder adds the case where both walks agree.
 */
#include "link_order.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

constexpr DWORD kBuckets = 256;

bool ReleaseWalksByIndex() {
  static const bool byIndex = [] {
    utsname system{};
    if (uname(&system) != 0) return false;
    const char* end = system.release + std::strlen(system.release);
    unsigned major = 0, minor = 0;
    const auto [dot, majorRead] = std::from_chars(system.release, end, major);
    if (majorRead != std::errc{} || dot == end || *dot != '.') return false;
    // Compared as numbers: "6.10.2" gives 6 and 10 and passes, "6.8.0" does not.
    return std::from_chars(dot + 1, end, minor).ec == std::errc{} && (major > 6 || (major == 6 && minor >= 9));
  }();
  return byIndex;
}

}  // namespace

void LinkOrder::Learn(const AddressRows& rows) {
  // A walk by index never shows a link before one of lower index, so once
  // it has shown itself nothing can undo that.
  if (seenByIndex_ || seenByBucket_) return;
  std::optional<DWORD> previous;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const DWORD link = rows[at].dwIndex;
    if (previous && link != *previous) {
      if (link < *previous) {
        seenByBucket_ = true;
        return;
      }
      // Link 5 followed by 258 shows the walk by index: 258 % 256 is 2, so buckets would have put
      // 258 first. Link 3 followed by 7 fits both walks and shows nothing.
      if (link % kBuckets < *previous % kBuckets) seenByIndex_ = true;
    }
    previous = link;
  }
}

bool LinkOrder::ByIndex() const { return !seenByBucket_ && (seenByIndex_ || ReleaseWalksByIndex()); }

bool LinkOrder::InIndexOrder(const AddressRows& rows, const std::vector<DWORD>& links) const {
  if (ByIndex()) return true;
  // An index below 256 is its own bucket number, so the two orders coincide.
  bool below = std::all_of(links.begin(), links.end(), [](DWORD index) { return index < kBuckets; });
  rows.ForEach([&](const AddressRecord& row) { below = below && row.dwIndex < kBuckets; });
  return below;
}

LinkOrder& KernelLinkOrder() {
  static LinkOrder order;
  return order;
}
