/*
 * Runs ReadIpAddrTable against a scripted address table and heap, checking both the snapshot it
 * returns and the calls it made. Each test hands Play a script, which also clears the counters,
 * then reads and compares Recorded with the calls that script should cause, so Play has to come
 * before the read. Where the heap is not scripted no blocks are counted, and expectations on them
 * drop to zero or the test is skipped.
 */
#include <ListIpAddrTable.h>
#include <ReadIpAddrTable.h>
#include <fake_platform.h>

#include <gtest/gtest.h>

#include <new>

#include "table_rows.h"

namespace {

using fake_platform::Play;
using fake_platform::Recorded;
using fake_platform::Script;

// Index and address are both higher than the first interface's, so a script that lists this row
// first exposes a sort by either.
const MIB_IPADDRROW kSecondInterface = Row(2, Bytes(198, 51, 100, 2), Bytes(255, 255, 255, 0), 0, 65535, 1);
const MIB_IPADDRROW kFirstInterface = Row(1, Bytes(192, 0, 2, 1), Bytes(255, 255, 255, 0), 0, 65535, 1);

TEST(ReadIpAddrTable, HandsOverThePlatformsRowsInItsOrder) {
  Play(Script{.rows = {kSecondInterface, kFirstInterface}});
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  ASSERT_EQ(table->dwNumEntries, 2u);
  EXPECT_EQ(table->table[0].dwIndex, 2u);
  // The array is declared with a single row, so the second is reached through a pointer to the
  // first.
  EXPECT_EQ((&table->table[0])[1].dwIndex, 1u);
  EXPECT_EQ(Recorded().probes, 1);
  EXPECT_EQ(Recorded().fills, 1);
  EXPECT_FALSE(Recorded().anySorted);
}

TEST(ReadIpAddrTable, OfAnEmptyTableIsASnapshotWithNoRows) {
  Play(Script{});
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->dwNumEntries, 0u);
  TLineList lines;
  ListIpAddrTable(*table, lines);
  EXPECT_EQ(lines.Count(), 0);
}

// The probe reports 28 bytes for one row (4 + 24), then the table gains another. The first fill is
// refused and stores 52, and the second succeeds without a new probe.
TEST(ReadIpAddrTable, ATableThatGrewAfterTheProbeIsReadAgainAtItsNewSize) {
  Play(Script{.rows = {kFirstInterface}, .growth = {{kSecondInterface}}});
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->dwNumEntries, 2u);
  EXPECT_EQ(Recorded().probes, 1);
  EXPECT_EQ(Recorded().fills, 2);
  EXPECT_EQ(Recorded().blocksLive, fake_platform::HeapIsScripted() ? 1u : 0u) << "the first block went back";
}

// Each growth outruns the room the last one left, but the table stops growing
// in the end, and a read that gives up before then has failed a busy host.
TEST(ReadIpAddrTable, ATableThatOutgrowsManyFillsIsReadOnceItStops) {
  Play(Script{.rows = {kFirstInterface},
              .growth = {std::vector(1, kSecondInterface), std::vector(8, kSecondInterface),
                         std::vector(64, kSecondInterface), std::vector(512, kSecondInterface),
                         std::vector(4096, kSecondInterface), std::vector(32768, kSecondInterface)}});
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->dwNumEntries, 1u + 1 + 8 + 64 + 512 + 4096 + 32768);
  // The probe sees 1 row and six refused fills see 2, 10, 74, 586, 4682 and 37450; the growth is
  // then used up, so the seventh fits.
  EXPECT_EQ(Recorded().fills, 7);
  EXPECT_EQ(Recorded().blocksLive, fake_platform::HeapIsScripted() ? 1u : 0u) << "the outgrown blocks went back";
}

// A size of 0 does not even cover the header: the first fill is refused but stores 28, which the
// second fill uses.
TEST(ReadIpAddrTable, AProbeThatReportsNoSizeIsMendedByTheFill) {
  Play(Script{.rows = {kFirstInterface}, .probedSize = 0});
  const IpAddrTable table = ReadIpAddrTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->dwNumEntries, 1u);
  EXPECT_EQ(Recorded().fills, 2);
}

// Nothing means an empty handle is returned, OutOfMemory that std::bad_alloc is thrown.
enum class Outcome { Nothing, OutOfMemory };

struct FailureCase {
  const char* name;
  Script script;
  int fills;  // the fills tried before giving up
  Outcome outcome = Outcome::Nothing;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// In FillWantsNoMoreThanItWasGiven the fill reports a short buffer yet leaves the size as it was.
// One expected fill means the read must give up there, since asking again with the same size could
// go on forever.
const FailureCase kFailures[] = {
    {"FillFails", Script{.rows = {kFirstInterface}, .fillResult = ERROR_GEN_FAILURE}, 1},
    {"FillWantsNoMoreThanItWasGiven", Script{.rows = {kFirstInterface}, .fillResult = ERROR_INSUFFICIENT_BUFFER}, 1},
    // The probe's time is the read's: a fill after a failed probe would be a second wait.
    {"ProbeFails", Script{.rows = {kFirstInterface}, .probeResult = ERROR_GEN_FAILURE}, 0},
    {"ProbeFindsNoRoom", Script{.rows = {kFirstInterface}, .probeResult = ERROR_NOT_ENOUGH_MEMORY}, 0,
     Outcome::OutOfMemory},
    {"FillFindsNoRoom", Script{.rows = {kFirstInterface}, .fillResult = ERROR_NOT_ENOUGH_MEMORY}, 1,
     Outcome::OutOfMemory},
    {"AllocationFails", Script{.rows = {kFirstInterface}, .allocationFails = true}, 0, Outcome::OutOfMemory},
};

class ReadFailure : public testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the case is not reported as a failure
    // on a heap that cannot follow the script.
    if (GetParam().script.allocationFails && !fake_platform::HeapIsScripted())
      GTEST_SKIP() << "the platform's own heap cannot be made to fail";
  }
};

// Nothing to list is said as such; no room for the table is said as out of memory.
TEST_P(ReadFailure, YieldsNothingOrThrowsOutOfMemoryAndLeavesNoBlock) {
  Play(GetParam().script);
  if (GetParam().outcome == Outcome::OutOfMemory)
    EXPECT_THROW(ReadIpAddrTable(), std::bad_alloc);
  else
    EXPECT_FALSE(ReadIpAddrTable());
  EXPECT_EQ(Recorded().probes, 1);
  EXPECT_EQ(Recorded().fills, GetParam().fills);
  EXPECT_EQ(Recorded().blocksLive, 0u);
  EXPECT_EQ(Recorded().strayReleases, 0u);
}

INSTANTIATE_TEST_SUITE_P(ReadIpAddrTable, ReadFailure, testing::ValuesIn(kFailures),
                         [](const auto& test) { return test.param.name; });

TEST(ReadIpAddrTable, TheSnapshotsBlockLivesAsLongAsItsHandle) {
  if (!fake_platform::HeapIsScripted()) GTEST_SKIP() << "the platform's own heap does not count blocks";
  Play(Script{.rows = {kFirstInterface}});
  {
    const IpAddrTable table = ReadIpAddrTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(Recorded().blocksLive, 1u);
  }
  // A single allocation shows that the handle owns the block that was filled, not a copy; leaving
  // the scope must have released it exactly once.
  EXPECT_EQ(Recorded().blocksAllocated, 1u);
  EXPECT_EQ(Recorded().blocksLive, 0u);
  EXPECT_EQ(Recorded().strayReleases, 0u);
}

}  // namespace
