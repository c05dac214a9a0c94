// What a press that lists 10,000 rows (70,000 lines) costs in the window,
// against one insert of the same text into the same kind of widget, and how
// the 20th such press compares with the first, in this program and in a new
// one; then what a press of 100,000 rows costs, as a new program's first and
// after others, and how much memory the memo takes per line after twenty of
// them. Runs on Qt's offscreen platform over the fake platform's table;
// prints figures.
#include <ListIpAddrTable.h>
#include <Main.h>
#include <fake_platform.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "table_rows.h"

namespace {

constexpr DWORD kRows = 10000;
constexpr DWORD kLargeHostRows = 100000;

std::vector<MIB_IPADDRROW> Rows(DWORD count) {
  std::vector<MIB_IPADDRROW> rows;
  for (DWORD i = 0; i < count; ++i)
    rows.push_back(MIB_IPADDRROW{htonl(0xC0000200u + (i & 0xFF)), i % 131 + 1, htonl(0xFFFFFF00u), htonl(0xC00002FFu),
                                 65535, 0, MIB_IPADDR_PRIMARY});
  return rows;
}

// The listing's whole text, as one insert would take it.
QString ListingText(const std::vector<MIB_IPADDRROW>& rows) { return QString::fromStdString(Joined(ListingOf(rows))); }

// Milliseconds for `work` and the repaint it causes.
template <typename Work>
double Time(Work work) {
  QElapsedTimer timer;
  timer.start();
  work();
  QApplication::processEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The process's resident memory, in bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// A press's milliseconds, with its repaint, and the pages it touched for the
// first time: on these virtual machines each costs a fault of microseconds.
struct Press {
  double ms;
  long pagesFirstTouched;
};

long PagesFirstTouched() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

Press PressOf(TForm1& form) {
  const long before = PagesFirstTouched();
  const double ms = Time([&] { form.Button1->Click(); });
  return {ms, PagesFirstTouched() - before};
}

// The most this process has had resident, in bytes. Not getrusage's figure:
// that keeps the parent's when a child was spawned with its memory shared.
double PeakResidentBytes() {
  long kilobytes = 0;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
      if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) break;
    std::fclose(status);
  }
  return static_cast<double>(kilobytes) * 1024;
}

// Presses in a new program, this one run again. Presses made before in the
// same process leave memory behind that a later press writes without a
// fault; a user's presses after starting the program find none.
constexpr std::string_view kNewProgramSeries = "--new-program-series";
constexpr std::string_view kNewProgramLargePress = "--new-program-large-press";

bool RunAsNewProgram(std::string_view what, TApplication* application) {
  if (what == kNewProgramSeries) {
    fake_platform::Play({.rows = Rows(kRows)});
    TForm1 form(application);
    form.Show();
    QApplication::processEvents();
    const Press first = PressOf(form);
    Press last = first;
    for (int press = 1; press < 20; ++press) last = PressOf(form);
    std::printf("in a new program, press 1: %.0f ms, %ld pages first touched; press 20: %.0f ms, %ld; ratio %.2f\n",
                first.ms, first.pagesFirstTouched, last.ms, last.pagesFirstTouched, last.ms / first.ms);
    return true;
  }
  if (what != kNewProgramLargePress) {
    std::fprintf(stderr, "memo_benchmark: unknown argument %s\n", std::string(what).c_str());
    return false;
  }
  fake_platform::Play({.rows = Rows(kLargeHostRows)});
  TForm1 form(application);
  form.Show();
  QApplication::processEvents();
  const Press press = PressOf(form);
  std::printf(
      "a press listing %u rows as a new program's first: %.0f ms, %ld pages first touched, %.0f MB resident "
      "at most\n",
      kLargeHostRows, press.ms, press.pagesFirstTouched, PeakResidentBytes() / 1e6);
  return true;
}

bool RunNewProgram(const char* self, std::string_view what) {
  std::fflush(stdout);
  char* const arguments[] = {const_cast<char*>(self), const_cast<char*>(what.data()), nullptr};
  pid_t child = 0;
  int status = 0;
  const bool ran = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) == 0 &&
                   waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ran) std::fprintf(stderr, "memo_benchmark: %s did not run\n", what.data());
  return ran;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication running;
  running.Initialize();
  TApplication* const application = &running;
  if (argc == 2) return RunAsNewProgram(argv[1], application) ? 0 : 2;
  const auto rows = Rows(kRows);
  const QString text = ListingText(rows);
  fake_platform::Play({.rows = rows});

  // In turns, five times: a first press on a fresh window, and one insert of
  // the same text into a fresh widget of the same size and font.
  std::vector<double> presses, inserts;
  for (int round = 0; round < 5; ++round) {
    {
      TForm1 form(application);
      form.Show();
      QApplication::processEvents();
      presses.push_back(Time([&] { form.Button1->Click(); }));
    }
    QPlainTextEdit edit;
    edit.resize(358, 381);
    edit.setFont(QFont("IPAGothic"));
    edit.show();
    QApplication::processEvents();
    inserts.push_back(Time([&] { edit.insertPlainText(text); }));
  }
  std::printf("a press listing %u rows (%u lines): %.0f ms; one insert of the same text: %.0f ms; ratio %.2f\n", kRows,
              kRows * 7, Median(presses), Median(inserts), Median(presses) / Median(inserts));

  // Twenty presses into one window, in turns with twenty inserts of the same
  // text into one bare widget: how much dearer does a long memo make each?
  {
    TForm1 form(application);
    form.Show();
    QPlainTextEdit edit;
    edit.resize(358, 381);
    edit.setFont(QFont("IPAGothic"));
    edit.show();
    QApplication::processEvents();
    std::vector<Press> pressSeries;
    std::vector<double> insertSeries;
    for (int press = 0; press < 20; ++press) {
      pressSeries.push_back(PressOf(form));
      insertSeries.push_back(Time([&] {
        edit.moveCursor(QTextCursor::End);
        edit.insertPlainText(press == 0 ? text : "\n" + text);
      }));
    }
    const Press first = pressSeries.front(), last = pressSeries.back();
    std::printf("press 1: %.0f ms, %ld pages first touched; press 20: %.0f ms, %ld (memo of %u lines); ratio %.2f\n",
                first.ms, first.pagesFirstTouched, last.ms, last.pagesFirstTouched, 20 * kRows * 7, last.ms / first.ms);
    std::printf("bare widget, insert 1: %.0f ms, insert 20: %.0f ms; ratio %.2f\n", insertSeries.front(),
                insertSeries.back(), insertSeries.back() / insertSeries.front());
  }
  if (!RunNewProgram(argv[0], kNewProgramSeries)) return 1;

  // A very large host: a new program's first press of 100,000 rows, one on
  // a fresh window, then twenty into one window, and what the memo holds on
  // to per line by then.
  if (!RunNewProgram(argv[0], kNewProgramLargePress)) return 1;
  {
    fake_platform::Play({.rows = Rows(kLargeHostRows)});
    const double before = ResidentBytes();
    TForm1 form(application);
    form.Show();
    QApplication::processEvents();
    std::vector<double> series;
    for (int press = 0; press < 20; ++press) series.push_back(Time([&] { form.Button1->Click(); }));
    const double lines = 20.0 * kLargeHostRows * 7;
    std::printf("a press listing %u rows: %.0f ms on a fresh window, %.0f ms as the 20th (ratio %.2f)\n",
                kLargeHostRows, series.front(), series.back(), series.back() / series.front());
    std::printf("memory after twenty such presses (%.0f lines): %.0f MB, %.0f bytes a line\n", lines,
                (ResidentBytes() - before) / 1e6, (ResidentBytes() - before) / lines);
    QPlainTextEdit* memo = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowTitle() == "Form1") memo = top->findChild<QPlainTextEdit*>();
    const double copy = Time([&] {
      memo->selectAll();
      memo->copy();
    });
    std::printf("select all and copy of that memo: %.0f ms\n", copy);
    fake_platform::Play({.rows = rows});
  }

  // For scale: the same lines appended one call each.
  {
    QPlainTextEdit edit;
    edit.resize(358, 381);
    edit.show();
    QApplication::processEvents();
    const QStringList lines = text.split('\n');
    const double oneByOne = Time([&] {
      for (const QString& line : lines) edit.appendPlainText(line);
    });
    std::printf("for scale, appendPlainText once per line: %.0f ms\n", oneByOne);
  }
}
