#include <windows.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex handlersMutex;
std::vector<PHANDLER_ROUTINE> handlers;  // the last added is asked first
int signals[2] = {-1, -1};               // a pipe from the signal handler to the thread that calls the handlers

void OnSignal(int number) {
  const int saved = errno;
  const auto which = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(signals[1], &which, 1);
  errno = saved;
}

void CallHandlers() {
  for (;;) {
    unsigned char number;
    const ssize_t got = read(signals[0], &number, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) return;
    std::vector<PHANDLER_ROUTINE> asked;
    {
      const std::lock_guard lock(handlersMutex);
      asked.assign(handlers.rbegin(), handlers.rend());
    }
    bool handled = false;
    for (const PHANDLER_ROUTINE handler : asked)
      if ((handled = handler(number == SIGINT ? CTRL_C_EVENT : CTRL_CLOSE_EVENT) != FALSE)) break;
    if (!handled) {
      signal(number, SIG_DFL);
      raise(number);
    }
  }
}

bool StartListening() {
  // The handler's end never blocks: a signal that finds the pipe full has
  // one waiting there to be acted on already.
  if (pipe2(signals, O_CLOEXEC) != 0 || fcntl(signals[1], F_SETFL, O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  try {
    std::thread(CallHandlers).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

}  // namespace

BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE HandlerRoutine, BOOL Add) {
  static const bool listening = StartListening();
  if (HandlerRoutine == nullptr || !listening) return FALSE;
  const std::lock_guard lock(handlersMutex);
  if (Add) {
    handlers.push_back(HandlerRoutine);
    return TRUE;
  }
  for (auto at = handlers.rbegin(); at != handlers.rend(); ++at)
    if (*at == HandlerRoutine) {
      handlers.erase(std::next(at).base());
      return TRUE;
    }
  return FALSE;
}
