// The program: one window that lists the host's IPv4 address table.
#include <Main.h>
#include <formkit.h>

int main() {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::exception& error) {
    Application->ShowException(error);
    Application->Finalize();
    return 1;
  }
  return 0;
}
