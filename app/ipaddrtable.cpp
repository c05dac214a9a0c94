// The program: one window that lists the host's IPv4 address table.
#include <command_line.h>
#include <Main.h>
#include <formkit.h>

int main(int argc, char** argv) {
  if (const auto answer = AnswerCommandLine(argc, argv, "ipaddrtable",
                                            "Shows the host's table of IPv4 interface addresses in a window.", {})) {
    // Started where it has no standard streams (on Windows, from Explorer or
    // a shortcut), the window program shows its answer in a box instead.
    if (formkit::ShowWithoutStandardStream(answer->text, answer->status != 0, "ipaddrtable")) return answer->status;
    return PrintAnswer(*answer, argv[0]);
  }
  TApplication Application;
  try {
    Application.Initialize();
    Application.CreateForm(Form1);
    Application.Run();
  } catch (const std::exception& error) {
    Application.ShowException(error);
    return 1;
  }
  return 0;
}
