// On the target platform a program started without a standard stream finds
// its handle null, and nothing else ever takes its place. Here the number of
// a closed descriptor goes to the next file opened (a socket, the display's
// connection), which would then receive what was meant for the stream. So,
// before main, each one closed gets /dev/null, opened against its direction
// so that it still behaves as closed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

// Before the program's other constructors, any of which may open a file.
[[gnu::constructor(101)]] void HoldClosedStandardStreams() {
  // open() takes the lowest free number, which is the closed stream's.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(stream, F_GETFD) < 0 && errno == EBADF)
      static_cast<void>(open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY));
}

}  // namespace
