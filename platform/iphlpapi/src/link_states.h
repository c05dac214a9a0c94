// Which interfaces are up and running, from the messages of a link dump.
#pragma once

#include <libmnl/libmnl.h>
#include <windows.h>

#include <utility>
#include <vector>

class LinkStates {
 public:
  // An mnl_cb_t over a LinkStates.
  static int OnLinkMessage(const nlmsghdr* message, void* states);

  void Clear() { flags_.clear(); }
  // Call once every link is in, before asking about any.
  void Seal();
  // True when the interface is administratively up and has a carrier. An
  // interface missing from the dump is not.
  bool Connected(DWORD index) const;

 private:
  std::vector<std::pair<DWORD, unsigned>> flags_;  // by interface index
};
