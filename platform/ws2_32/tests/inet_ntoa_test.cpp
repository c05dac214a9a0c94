// Our inet_ntoa against the C library's, which it stands in for.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <winsock2.h>

#include <string>
#include <thread>

namespace {

using InetNtoa = char* (*)(in_addr);

// Builds the address a.b.c.d by copying the bytes in memory order, which is network order whatever
// the host's byte order.
in_addr FromBytes(unsigned a, unsigned b, unsigned c, unsigned d) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                                  static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
  in_addr address{};
  static_assert(sizeof address.s_addr == sizeof bytes);
  __builtin_memcpy(&address.s_addr, bytes, sizeof bytes);
  return address;
}

TEST(InetNtoa, WritesWhatTheCLibraryWritesForEveryByteInEachPlace) {
  // The program's own definition hides the C library's, so RTLD_NEXT asks for the next one in the
  // search order. The check below that the two differ keeps the test from comparing our function
  // with itself.
  const auto cLibrarys = reinterpret_cast<InetNtoa>(dlsym(RTLD_NEXT, "inet_ntoa"));
  ASSERT_NE(cLibrarys, nullptr);
  ASSERT_NE(cLibrarys, &inet_ntoa) << "the C library's own is the reference";
  for (unsigned place = 0; place < 4; ++place) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      // The other bytes vary too, so that widths of one to three digits meet.
      unsigned bytes[4] = {(byte * 7) % 256, (byte * 13 + 5) % 256, 255 - byte, byte / 3};
      bytes[place] = byte;
      const in_addr address = FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
      const std::string expected = cLibrarys(address);
      EXPECT_EQ(std::string(inet_ntoa(address)), expected);
    }
  }
  EXPECT_STREQ(inet_ntoa(FromBytes(0, 0, 0, 0)), "0.0.0.0");
  // The longest address has 15 characters and fills the 16-byte buffer exactly, with its
  // terminator.
  EXPECT_STREQ(inet_ntoa(FromBytes(255, 255, 255, 255)), "255.255.255.255");
}

TEST(InetNtoa, EachThreadHasOneBufferThatTheNextCallReuses) {
  char* first = inet_ntoa(FromBytes(192, 0, 2, 1));
  char* second = inet_ntoa(FromBytes(10, 0, 0, 200));
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "10.0.0.200");
  char* other = nullptr;
  // The thread's buffer ends with the thread, so after the join only the address in `other` is
  // compared and its text is not read.
  std::thread([&] { other = inet_ntoa(FromBytes(203, 0, 113, 9)); }).join();
  EXPECT_NE(other, first);
  EXPECT_STREQ(first, "10.0.0.200") << "another thread's call leaves this thread's text alone";
}

}  // namespace
