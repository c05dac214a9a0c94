// Checks one datagram of a netlink dump reply and hands each data message
// that passes to a callback. Nothing here touches a socket, so the checks can
// be driven with arbitrary bytes.
#pragma once

#include <libmnl/libmnl.h>

#include <cstddef>
#include <cstdint>

enum class ReplyStatus {
  More,         // every message was accepted; the dump goes on in the next datagram
  Done,         // the dump ended cleanly
  Interrupted,  // the table changed while it was dumped; the dump must start over
  Failed,       // an error reply, a malformed message, or a callback that refused one
};

// `seq` and `portid` are the request's; messages carrying others are refused.
// A datagram the kernel flagged as run across a change (NLM_F_DUMP_INTR) is
// Interrupted, unless `readAcross`: then it is read all the same.
ReplyStatus ParseReply(const void* datagram, std::size_t length, std::uint32_t seq, std::uint32_t portid,
                       mnl_cb_t onMessage, void* context, bool readAcross = false);

// Checks one datagram of announcements and hands each message to a callback.
// Announcements carry the numbers of whichever request caused them, so none
// are required. False when the datagram is malformed or a callback refused a
// message: what it announced is unknown.
bool ParseAnnouncements(const void* datagram, std::size_t length, mnl_cb_t onMessage, void* context);
