#include "address_rows.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The IPv4 stack reassembles datagrams up to the largest the header can describe.
constexpr DWORD kReassemblySize = 65535;

struct AddressAttributes {
  const nlattr* address = nullptr;
  const nlattr* local = nullptr;
  const nlattr* broadcast = nullptr;
  std::uint32_t flags = 0;
};

DWORD NetworkOrder(const nlattr* attribute) {
  DWORD value;
  std::memcpy(&value, mnl_attr_get_payload(attribute), sizeof value);
  return value;
}

DWORD MaskOfPrefix(unsigned prefixLength) {
  return prefixLength == 0 ? 0 : htonl(~std::uint32_t{0} << (32 - prefixLength));
}

// Reads the attributes this table uses, each checked for its length; the
// others are skipped. False when any attribute, or the run of them, is malformed.
bool ReadAttributes(const nlmsghdr* message, AddressAttributes& out) {
  const auto* end = static_cast<const char*>(mnl_nlmsg_get_payload_tail(message));
  auto* attribute = static_cast<const nlattr*>(mnl_nlmsg_get_payload_offset(message, sizeof(ifaddrmsg)));
  for (; mnl_attr_ok(attribute, static_cast<int>(end - reinterpret_cast<const char*>(attribute)));
       attribute = mnl_attr_next(attribute)) {
    const nlattr** slot = nullptr;
    switch (mnl_attr_get_type(attribute)) {
      case IFA_ADDRESS:
        slot = &out.address;
        break;
      case IFA_LOCAL:
        slot = &out.local;
        break;
      case IFA_BROADCAST:
        slot = &out.broadcast;
        break;
      case IFA_FLAGS:
        if (mnl_attr_validate(attribute, MNL_TYPE_U32) < 0) return false;
        out.flags = mnl_attr_get_u32(attribute);
        continue;
      default:
        continue;
    }
    if (mnl_attr_validate(attribute, MNL_TYPE_U32) < 0) return false;
    *slot = attribute;
  }
  return reinterpret_cast<const char*>(attribute) == end;
}

WORD TypeOf(std::uint32_t flags) {
  WORD type = 0;
  if (!(flags & IFA_F_SECONDARY)) type |= MIB_IPADDR_PRIMARY;
  if (!(flags & IFA_F_PERMANENT)) type |= MIB_IPADDR_DYNAMIC;
  if (flags & IFA_F_TENTATIVE) type |= MIB_IPADDR_TRANSIENT;
  return type;
}

}  // namespace

int OnAddressMessage(const nlmsghdr* message, void* context) {
  auto& rows = *static_cast<AddressRows*>(context);
  if (message->nlmsg_type != RTM_NEWADDR) return MNL_CB_OK;
  if (mnl_nlmsg_get_payload_len(message) < sizeof(ifaddrmsg)) return MNL_CB_ERROR;
  const auto* header = static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(message));
  if (header->ifa_family != AF_INET) return MNL_CB_OK;
  if (header->ifa_prefixlen > 32) return MNL_CB_ERROR;

  AddressAttributes attributes;
  attributes.flags = header->ifa_flags;  // IFA_FLAGS, where present, extends these
  if (!ReadAttributes(message, attributes)) return MNL_CB_ERROR;
  // On a point-to-point link IFA_ADDRESS is the peer's; IFA_LOCAL is ours.
  const nlattr* address = attributes.local != nullptr ? attributes.local : attributes.address;
  if (address == nullptr) return MNL_CB_ERROR;

  // No exception may cross libmnl's C frames.
  try {
    rows.Append(MIB_IPADDRROW{NetworkOrder(address), header->ifa_index, MaskOfPrefix(header->ifa_prefixlen),
                              attributes.broadcast != nullptr ? NetworkOrder(attributes.broadcast) : 0, kReassemblySize,
                              0, TypeOf(attributes.flags)});
  } catch (const std::bad_alloc&) {
    rows.outOfMemory = true;
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

void AddressRows::Append(const MIB_IPADDRROW& row) {
  if (size_ == blocks_.size() * kBlockRows) {
    blocks_.push_back(std::make_unique_for_overwrite<MIB_IPADDRROW[]>(kBlockRows));
    PrepareToWrite(blocks_.back().get(), kBlockRows * sizeof(MIB_IPADDRROW));
  }
  blocks_[size_ / kBlockRows][size_ % kBlockRows] = row;
  ++size_;
}

void PrepareToWrite(void* block, std::size_t size) {
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(block) + pageSize - 1) / pageSize * pageSize;
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) / pageSize * pageSize;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}
