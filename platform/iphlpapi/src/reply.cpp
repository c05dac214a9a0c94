#include "reply.h"

#include <array>
#include <vector>

namespace {

int OnError(const nlmsghdr*, void*) { return MNL_CB_ERROR; }

// The kernel reports a dump that failed part-way as a negative code after NLMSG_DONE.
int OnDone(const nlmsghdr* message, void*) {
  if (mnl_nlmsg_get_payload_len(message) < sizeof(int)) return MNL_CB_STOP;
  const int* code = static_cast<const int*>(mnl_nlmsg_get_payload(message));
  return *code < 0 ? MNL_CB_ERROR : MNL_CB_STOP;
}

// libmnl takes the table by a non-const pointer but only reads it.
auto controlHandlers = [] {
  std::array<mnl_cb_t, NLMSG_MIN_TYPE> control{};
  control[NLMSG_ERROR] = OnError;
  control[NLMSG_DONE] = OnDone;
  control[NLMSG_OVERRUN] = OnError;
  return control;
}();

enum class Framing { Whole, Interrupted, Bad };

// A datagram is whole when it is a run of well-formed messages, each an answer
// to our request, or, with `anySender`, to anybody's. libmnl checks the
// request's numbers too, but lets a message that carries zero through.
Framing CheckFraming(const void* datagram, std::size_t length, std::uint32_t seq, std::uint32_t portid,
                     bool anySender = false) {
  bool interrupted = false;
  int left = static_cast<int>(length);
  for (auto* message = static_cast<const nlmsghdr*>(datagram); left > 0; message = mnl_nlmsg_next(message, &left)) {
    // Not mnl_nlmsg_ok: libmnl 1.0.4 compares the length as signed, so a
    // length past 2 GiB passes and the walk jumps out of the datagram.
    if (left < static_cast<int>(sizeof(nlmsghdr)) || message->nlmsg_len < sizeof(nlmsghdr) ||
        message->nlmsg_len > static_cast<std::uint32_t>(left))
      return Framing::Bad;
    if (!anySender && (message->nlmsg_seq != seq || message->nlmsg_pid != portid)) return Framing::Bad;
    if (message->nlmsg_flags & NLM_F_DUMP_INTR) interrupted = true;
  }
  if (left != 0) return Framing::Bad;
  return interrupted ? Framing::Interrupted : Framing::Whole;
}

}  // namespace

ReplyStatus ParseReply(const void* datagram, std::size_t length, std::uint32_t seq, std::uint32_t portid,
                       mnl_cb_t onMessage, void* context, bool readAcross) {
  if (length == 0 || length > INT32_MAX) return ReplyStatus::Failed;
  // libmnl refuses a flagged message (EINTR): one read across its flag is
  // handed to it from a copy without the flag. The framing was checked.
  std::vector<char> unflagged;
  switch (CheckFraming(datagram, length, seq, portid)) {
    case Framing::Bad:
      return ReplyStatus::Failed;
    case Framing::Interrupted: {
      if (!readAcross) return ReplyStatus::Interrupted;
      const auto* bytes = static_cast<const char*>(datagram);
      unflagged.assign(bytes, bytes + length);
      int left = static_cast<int>(length);
      for (auto* message = reinterpret_cast<nlmsghdr*>(unflagged.data()); left > 0;
           message = mnl_nlmsg_next(message, &left))
        message->nlmsg_flags &= static_cast<std::uint16_t>(~NLM_F_DUMP_INTR);
      datagram = unflagged.data();
      break;
    }
    case Framing::Whole:
      break;
  }
  switch (
      mnl_cb_run2(datagram, length, seq, portid, onMessage, context, controlHandlers.data(), controlHandlers.size())) {
    case MNL_CB_STOP:
      return ReplyStatus::Done;
    case MNL_CB_OK:
      return ReplyStatus::More;
    default:
      return ReplyStatus::Failed;
  }
}

bool ParseAnnouncements(const void* datagram, std::size_t length, mnl_cb_t onMessage, void* context) {
  if (length == 0 || length > INT32_MAX) return false;
  if (CheckFraming(datagram, length, 0, 0, true) != Framing::Whole) return false;
  // Zero numbers make libmnl accept every sender's, as the framing did.
  return mnl_cb_run2(datagram, length, 0, 0, onMessage, context, controlHandlers.data(), controlHandlers.size()) >=
         MNL_CB_STOP;
}
