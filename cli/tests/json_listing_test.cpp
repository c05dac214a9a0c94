/*
 * Checks the JSON listing and its string escaping, mostly by parsing the output with an
 * independent JSON parser and comparing the values with the rows that went in. Json() lays rows
 * out as a table, runs the listing with a map in place of the platform's names, and joins the
 * pieces written. Expected addresses come from Dotted(), which shares no code with the listing.
 */
#include <json_listing.h>
#include <json_string.h>
#include <table_rows.h>

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<MIB_IPADDRROW>;
using Names = std::map<DWORD, std::u16string>;

// Network order puts the first octet at the lowest address, so reading the bytes as they lie in
// memory needs no swap on any host.
std::string Dotted(DWORD networkOrder) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&networkOrder);
  return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
         std::to_string(bytes[3]);
}

std::string Json(const Rows& rows, const Names& names = {}) {
  TableBlock block(rows);
  InterfaceNames lookup([&](DWORD index) -> std::optional<std::u16string> {
    const auto name = names.find(index);
    // An index missing from the map stands for an interface without an alias, which the listing
    // gives as null.
    if (name == names.end()) return std::nullopt;
    return name->second;
  });
  std::string text;
  ListIpAddrTableAsJson(block.table(), lookup, [&](std::string_view piece) { text += piece; });
  return text;
}

// Covers each UTF-8 length from one to four bytes. 0x7f is expected unescaped, as JSON requires
// escapes only below 0x20 among control characters.
TEST(JsonString, EveryNameIsAStringEveryParserReads) {
  const struct {
    std::u16string name;
    std::string json;
  } cases[] = {
      {u"eth0", R"("eth0")"},
      {u"", R"("")"},
      {u"a\"b\\c", R"("a\"b\\c")"},
      {std::u16string(u"t\x01\n\x1f\x7f", 5), "\"t\\u0001\\u000a\\u001f\x7f\""},
      {u"Ethernet 2 \u00e9\u4e2d", "\"Ethernet 2 \xc3\xa9\xe4\xb8\xad\""},
      {u"\U0001F600", "\"\xf0\x9f\x98\x80\""},
      // unpaired surrogates, which UTF-8 cannot hold, read as U+FFFD
      {std::u16string(1, char16_t{0xD83D}), "\"\xef\xbf\xbd\""},
      {std::u16string{char16_t{0xDE00}, u'x'}, "\"\xef\xbf\xbdx\""},
      {std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}}, "\"\xef\xbf\xbd\xf0\x9f\x98\x80\""},
  };
  for (const auto& each : cases) {
    const std::string json = JsonString(each.name);
    EXPECT_EQ(json, each.json);
    // The parser's verdict guards against an expected text that is itself malformed.
    EXPECT_TRUE(nlohmann::json::accept(json)) << json;
  }
}

TEST(JsonListing, AnEmptyTableIsAnEmptyArray) { EXPECT_EQ(Json({}), "[]\n"); }

// Tables of every type combination and the extremes of each field parse and
// read back to the rows they came from, each on one line.
TEST(JsonListing, ReadsBackToTheRows) {
  Rows rows;
  // The counter serves as index, last octet and type, so the rows run through every combination of
  // the low eight flag bits, and row n has index n.
  for (WORD type = 0; type < 0x100; ++type)
    rows.push_back(
        Row(type, Bytes(192, 0, 2, static_cast<unsigned char>(type)), Bytes(255, 255, 255, 0), 0, 65535, type));
  // All sixteen type bits set: the bits without a name must add nothing to typenames, yet stay in
  // the number.
  rows.push_back(Row(0, 0, 0, 0, 0, 0xFFFF));
  // The widest values: ten digits for a DWORD and fifteen characters for an address.
  rows.push_back(Row(0xFFFFFFFF, Bytes(255, 255, 255, 255), Bytes(255, 255, 255, 255), Bytes(255, 255, 255, 255),
                     0xFFFFFFFF, MIB_IPADDR_PRIMARY));
  // A mask with a gap in its one bits, and a name that needs escapes. It must stay last, since the
  // check of parsed.back() expects index 7.
  rows.push_back(Row(7, Bytes(198, 51, 100, 9), Bytes(255, 0, 255, 0), Bytes(1, 0, 0, 0), 1500, MIB_IPADDR_PRIMARY));
  const Names names{{0, u"zero"}, {7, u"q\"\\\x01"}};

  const std::string text = Json(rows, names);
  // The first newline is also the last character, so the whole array is on one line.
  ASSERT_EQ(text.find('\n'), text.size() - 1);
  const auto parsed = nlohmann::json::parse(text);
  ASSERT_EQ(parsed.size(), rows.size());
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const MIB_IPADDRROW& row = rows[at];
    const auto& object = parsed[at];
    SCOPED_TRACE(object.dump());
    EXPECT_EQ(object["ifindex"], row.dwIndex);
    EXPECT_EQ(object["local"], Dotted(row.dwAddr));
    EXPECT_EQ(object["mask"], Dotted(row.dwMask));
    EXPECT_EQ(object["bcastaddr"], Dotted(row.dwBCastAddr));
    EXPECT_EQ(object["reasmsize"], row.dwReasmSize);
    EXPECT_EQ(object["type"], row.wType);
    // Collected in ascending flag order, because the comparison with the JSON array depends on
    // order; a row with no named flag expects an empty array.
    std::vector<std::string> flags;
    for (const auto& [flag, name] : {std::pair{0x01, "MIB_IPADDR_PRIMARY"}, std::pair{0x04, "MIB_IPADDR_DYNAMIC"},
                                     std::pair{0x08, "MIB_IPADDR_DISCONNECTED"}, std::pair{0x40, "MIB_IPADDR_DELETED"},
                                     std::pair{0x80, "MIB_IPADDR_TRANSIENT"}})
      if (row.wType & flag) flags.emplace_back(name);
    EXPECT_EQ(object["typenames"], flags);
  }
  // Rows 0 and 1 have indexes 0 and 1; only 0 is in the names, so the second must be null.
  EXPECT_EQ(parsed[0]["ifname"], "zero");
  EXPECT_EQ(parsed[1]["ifname"], nullptr);
  EXPECT_EQ(parsed.back()["ifname"], "q\"\\\x01");
}

// ip's names: the prefix length of the mask and the broadcast address, which
// Windows marks as 1 where it is the address with every host bit set; on
// Linux 1.0.0.0 is the broadcast address the kernel holds.
TEST(JsonListing, GivesThePrefixAndBroadcastAsIpNamesThem) {
  const nlohmann::json marked = IPADDRTABLE_BROADCAST_MARKED ? "192.0.2.255" : "1.0.0.0";
  // A full mask leaves no host bits, so the address itself comes back.
  const nlohmann::json markedHost = IPADDRTABLE_BROADCAST_MARKED ? "192.0.2.5" : "1.0.0.0";
  // A zero mask makes every bit a host bit, whatever the address.
  const nlohmann::json markedAll = IPADDRTABLE_BROADCAST_MARKED ? "255.255.255.255" : "1.0.0.0";
  const struct {
    DWORD mask, broadcast;
    nlohmann::json prefixlen, broadcastAddress;
  } cases[] = {
      {Bytes(255, 255, 255, 0), 0, 24, nullptr},
      {Bytes(255, 255, 255, 0), Bytes(1, 0, 0, 0), 24, marked},
      {Bytes(255, 255, 255, 0), Bytes(192, 0, 2, 255), 24, "192.0.2.255"},
      {Bytes(255, 255, 255, 255), Bytes(1, 0, 0, 0), 32, markedHost},
      {0, Bytes(1, 0, 0, 0), 0, markedAll},
      {Bytes(255, 255, 0, 255), 0, nullptr, nullptr},
  };
  for (const auto& each : cases) {
    const auto object = nlohmann::json::parse(Json({Row(1, Bytes(192, 0, 2, 5), each.mask, each.broadcast, 0, 1)}))[0];
    EXPECT_EQ(object["prefixlen"], each.prefixlen) << object.dump();
    EXPECT_EQ(object["broadcast"], each.broadcastAddress) << object.dump();
  }
}

}  // namespace
