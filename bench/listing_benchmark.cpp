// How fast the listing turns rows into lines, against a bare loop that
// formats the same text into the same kind of list without the line-list
// interface. Prints lines per second for each and the ratio of the two.
#include <ListIpAddrTable.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "table_rows.h"

namespace {

constexpr DWORD kRows = 10000;
// One blank line and six field lines, as BareLoop writes them. Both rates count 10,000 × 7 =
// 70,000 lines an iteration, so a change to the lines per row must change this too.
constexpr DWORD kLinesPerRow = 7;

// A table of kRows rows with varied values.
TableBlock MakeTable() {
  constexpr WORD kTypes[] = {MIB_IPADDR_PRIMARY, MIB_IPADDR_DYNAMIC, MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC, 0};
  std::vector<MIB_IPADDRROW> rows;
  for (DWORD i = 0; i < kRows; ++i)
    rows.push_back(MIB_IPADDRROW{htonl(0xC0000200u + i), i % 131 + 1, htonl(0xFFFFFF00u), htonl(0xC00002FFu), 65535, 0,
                                 kTypes[i % 4]});
  return TableBlock(rows);
}

// Covers just the types MakeTable deals out; the default's fixed text serves its zero.
const char* TypeName(WORD type) {
  switch (type) {
    case MIB_IPADDR_PRIMARY:
      return "MIB_IPADDR_PRIMARY";
    case MIB_IPADDR_DYNAMIC:
      return "MIB_IPADDR_DYNAMIC";
    case MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC:
      return "MIB_IPADDR_PRIMARY | MIB_IPADDR_DYNAMIC";
    default:
      return "0x0000";
  }
}

void Listing(benchmark::State& state) {
  auto block = MakeTable();
  const MIB_IPADDRTABLE& table = block.table();
  for (auto _ : state) {
    // A new list each time, so its growth and release are timed as well; the table is built once,
    // outside the timing.
    TLineList lines;
    ListIpAddrTable(table, lines);
    benchmark::DoNotOptimize(lines.Lines().data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kLinesPerRow);
}

void BareLoop(benchmark::State& state) {
  auto block = MakeTable();
  const MIB_IPADDRTABLE& table = block.table();
  char line[160];
  // Takes snprintf's result as the line's length, which holds only while nothing is cut off. The
  // longest type line is 51 characters, well within the 160.
  const auto add = [&](std::vector<std::string>& lines, int length) { lines.emplace_back(line, length); };
  for (auto _ : state) {
    std::vector<std::string> lines;
    for (DWORD i = 0; i < table.dwNumEntries; ++i) {
      const MIB_IPADDRROW& row = (&table.table[0])[i];
      in_addr address{};
      lines.emplace_back();
      add(lines, std::snprintf(line, sizeof line, "dwIndex     0x%8.8X", static_cast<unsigned>(row.dwIndex)));
      address.s_addr = row.dwAddr;
      // inet_ntoa reuses one buffer, so each address is formatted into its line before the next is
      // converted.
      add(lines, std::snprintf(line, sizeof line, "dwAddr      %s", inet_ntoa(address)));
      address.s_addr = row.dwMask;
      add(lines, std::snprintf(line, sizeof line, "dwMask      %s", inet_ntoa(address)));
      address.s_addr = row.dwBCastAddr;
      add(lines, std::snprintf(line, sizeof line, "dwBCastAddr %s", inet_ntoa(address)));
      add(lines, std::snprintf(line, sizeof line, "dwReasmSize %u", static_cast<unsigned>(row.dwReasmSize)));
      add(lines, std::snprintf(line, sizeof line, "dwType      %s", TypeName(row.wType)));
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kLinesPerRow);
}

// Keeps each benchmark's lines per second to print their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the median is reported after the single runs and replaces their rate;
      // the other aggregates, such as the mean, must not.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end()) rate_[run.run_name.function_name] = items->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A filter on the command line can leave either benchmark out, and then there is no ratio to
    // print. The keys are the function names registered below: renaming a function without its key
    // here silently drops this line.
    if (rate_.count("Listing") && rate_.count("BareLoop"))
      std::printf("listing: %.2f million lines/s; bare loop: %.2f million lines/s; ratio %.2f\n",
                  rate_["Listing"] / 1e6, rate_["BareLoop"] / 1e6, rate_["Listing"] / rate_["BareLoop"]);
  }

 private:
  std::map<std::string, double> rate_;
};

}  // namespace

BENCHMARK(Listing)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
