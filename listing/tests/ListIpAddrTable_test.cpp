#include <ListIpAddrTable.h>
#include <listing_line.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table_rows.h"

namespace {

using Lines = std::vector<std::string>;

Lines Listing(const std::vector<MIB_IPADDRROW>& rows) { return ListingOf(rows); }

// The name becomes the suffix of the generated test's name, so it must be unique within the suite
// and hold only letters, digits and underscores.
struct RowCase {
  const char* name;
  MIB_IPADDRROW row;
  Lines block;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class RowText : public testing::TestWithParam<RowCase> {};

// Comparing whole vectors checks the number of lines and their order as well as their text.
TEST_P(RowText, IsSevenLinesBehindTwelveColumnLabels) { EXPECT_EQ(Listing({GetParam().row}), GetParam().block); }

// The extremes pin the formats: index 11 is zero-filled to 0x0000000B, and a size of 0xFFFFFFFF
// prints unsigned, as 4294967295. Octets read in the order given to Bytes.
INSTANTIATE_TEST_SUITE_P(
    Listing, RowText,
    testing::Values(
        RowCase{"Typical",
                Row(11, Bytes(192, 168, 0, 5), Bytes(255, 255, 255, 0), Bytes(1, 0, 0, 0), 65535, MIB_IPADDR_PRIMARY),
                {"", "dwIndex     0x0000000B", "dwAddr      192.168.0.5", "dwMask      255.255.255.0",
                 "dwBCastAddr 1.0.0.0", "dwReasmSize 65535", "dwType      MIB_IPADDR_PRIMARY"}},
        RowCase{"Largest",
                Row(0xFFFFFFFF, Bytes(255, 255, 255, 255), Bytes(255, 255, 255, 255), Bytes(255, 255, 255, 255),
                    0xFFFFFFFF, MIB_IPADDR_DYNAMIC),
                {"", "dwIndex     0xFFFFFFFF", "dwAddr      255.255.255.255", "dwMask      255.255.255.255",
                 "dwBCastAddr 255.255.255.255", "dwReasmSize 4294967295", "dwType      MIB_IPADDR_DYNAMIC"}},
        RowCase{"Smallest",
                Row(0, Bytes(10, 0, 0, 200), Bytes(0, 0, 0, 0), Bytes(0, 0, 0, 0), 0, MIB_IPADDR_DISCONNECTED),
                {"", "dwIndex     0x00000000", "dwAddr      10.0.0.200", "dwMask      0.0.0.0", "dwBCastAddr 0.0.0.0",
                 "dwReasmSize 0", "dwType      MIB_IPADDR_DISCONNECTED"}},
        RowCase{"HexDigitsAreUpperCase",
                Row(0x00ABCDEF, Bytes(203, 0, 113, 10), Bytes(255, 0, 0, 0), Bytes(203, 255, 255, 255), 1500,
                    MIB_IPADDR_DELETED),
                {"", "dwIndex     0x00ABCDEF", "dwAddr      203.0.113.10", "dwMask      255.0.0.0",
                 "dwBCastAddr 203.255.255.255", "dwReasmSize 1500", "dwType      MIB_IPADDR_DELETED"}}),
    [](const auto& test) { return test.param.name; });

struct TypeCase {
  const char* name;
  // Given as raw bits, so that the cases also tie each flag's name to its value.
  WORD type;
  const char* line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class TypeText : public testing::TestWithParam<TypeCase> {};

TEST_P(TypeText, EndsTheBlock) {
  const Lines lines = Listing({Row(1, Bytes(192, 0, 2, 1), Bytes(255, 255, 255, 0), 0, 65535, GetParam().type)});
  // Stops the test here on a wrong count, since back() on an empty vector is undefined.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.back(), GetParam().line);
}

// Named bits are cleared as their names are written, and the rest follows in hex: 0x8009 loses
// 0x0001 and 0x0008 and leaves 0x8000; 0xFFFF loses 0x00CD and leaves 0xFF32. Zero has no bits to
// name, yet still prints as 0x0000.
INSTANTIATE_TEST_SUITE_P(
    Listing, TypeText,
    testing::Values(
        TypeCase{"Primary", 0x0001, "dwType      MIB_IPADDR_PRIMARY"},
        TypeCase{"Dynamic", 0x0004, "dwType      MIB_IPADDR_DYNAMIC"},
        TypeCase{"Disconnected", 0x0008, "dwType      MIB_IPADDR_DISCONNECTED"},
        TypeCase{"Deleted", 0x0040, "dwType      MIB_IPADDR_DELETED"},
        TypeCase{"Transient", 0x0080, "dwType      MIB_IPADDR_TRANSIENT"},
        TypeCase{"Zero", 0x0000, "dwType      0x0000"},
        TypeCase{"TwoFlags", 0x0005, "dwType      MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC"},
        TypeCase{"UnnamedBitsOnly", 0x0102, "dwType      0x0102"},
        TypeCase{"NamedAndUnnamed", 0x8009, "dwType      MIB_IPADDR_PRIMARY | MIB_IPADDR_DISCONNECTED | 0x8000"},
        TypeCase{"AllBits", 0xFFFF,
                 "dwType      MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC | MIB_IPADDR_DISCONNECTED | MIB_IPADDR_DELETED | "
                 "MIB_IPADDR_TRANSIENT | 0xFF32"}),
    [](const auto& test) { return test.param.name; });

TEST(ListingLine, KeepsItsTextWhenCopiedOrMoved) {
  ListingLine original("dwAddr      ");
  original << "192.0.2.1";
  const ListingLine copied = original;
  // Starts with a shorter text, so the assignment must replace the length along with the
  // characters.
  ListingLine assigned("x");
  assigned = original;
  const ListingLine moved = std::move(original);
  for (const std::string_view text : {std::string_view(copied), std::string_view(assigned), std::string_view(moved)})
    EXPECT_EQ(text, "dwAddr      192.0.2.1");
}

// The longest type line there is, every flag named and bits without a name,
// is whole: the line's room, reckoned from the names, holds it.
TEST(ListingLine, TheLongestTypeLineIsWhole) {
  const Lines lines = Listing({Row(1, Bytes(192, 0, 2, 1), Bytes(255, 255, 255, 0), 0, 65535, 0xFFFF)});
  EXPECT_EQ(lines.back(),
            "dwType      MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC | MIB_IPADDR_DISCONNECTED | MIB_IPADDR_DELETED | "
            "MIB_IPADDR_TRANSIENT | 0xFF32");
}

// Even the empty line that opens a block belongs to a row.
TEST(Listing, OfNoRowsAppendsNothing) { EXPECT_TRUE(Listing({}).empty()); }

TEST(Listing, KeepsTheSnapshotsOrderOneBlockPerRow) {
  std::vector<MIB_IPADDRROW> rows;
  // Descending indexes would expose any sorting; staying below 16, they differ in the last hex
  // digit alone.
  for (DWORD index = 12; index >= 1; --index)
    rows.push_back(Row(index, Bytes(198, 51, 100, static_cast<unsigned char>(index)), Bytes(255, 255, 255, 0), 0, 65535,
                       MIB_IPADDR_PRIMARY));
  const Lines lines = Listing(rows);
  // Twelve rows of seven lines.
  ASSERT_EQ(lines.size(), 84u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto block = lines.begin() + static_cast<std::ptrdiff_t>(7 * i);
    EXPECT_EQ(block[0], "") << "block " << i;
    // Row 0 has index 12 and so ends in C; row 11 has index 1.
    EXPECT_EQ(block[1], "dwIndex     0x0000000" + std::string(1, "0123456789ABC"[12 - i])) << "block " << i;
    EXPECT_EQ(block[2], "dwAddr      198.51.100." + std::to_string(12 - i)) << "block " << i;
  }
}

TEST(Listing, AppendsAfterWhatTheListHolds) {
  TableBlock block({Row(2, Bytes(192, 0, 2, 7), Bytes(255, 255, 255, 0), 0, 65535, MIB_IPADDR_PRIMARY)});
  TLineList lines;
  lines.Add("typed by hand");
  ListIpAddrTable(block.table(), lines);
  ListIpAddrTable(block.table(), lines);
  ASSERT_EQ(lines.Count(), 15);
  EXPECT_EQ(lines[0], "typed by hand");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "dwIndex     0x00000002");
}

}  // namespace
