// The order the kernel walks the links in when it dumps their addresses.
// From Linux 6.9 it walks them by ascending index and resumes each datagram
// at a link's index, so that a change moves only its own link's rows;
// before, in buckets of their index modulo 256, resumed by position in a
// bucket. The kernel's version says only what it was built from (a
// distribution may backport the walk), so what its dumps have shown counts
// first.
#pragma once

#include <vector>

#include "address_rows.h"

class LinkOrder {
 public:
  // Takes in the order of the links in the rows of a whole dump: two
  // neighbours in order by index but not by bucket show the walk by index,
  // and a link before one of lower index shows the walk by bucket.
  void Learn(const AddressRows& rows);
  // Whether the kernel walks the links by index, as far as its dumps have
  // shown, and where they have shown nothing, as its version says.
  bool ByIndex() const;
  // Whether a dump walks the links of `rows`, and `links` besides, in index
  // order: walked by bucket, only while every index is below their number.
  bool InIndexOrder(const AddressRows& rows, const std::vector<DWORD>& links) const;

 private:
  bool seenByIndex_ = false;
  bool seenByBucket_ = false;
};

// The process's kernel's, which every reader's dumps teach.
LinkOrder& KernelLinkOrder();
