// Preloaded into the console program to refuse every block over 64 KiB, as
// on a host whose memory has run out for anything but small requests. With
// IPADDRTABLE_REFUSE_LARGE=after-listing, only once a listing has been
// flushed to standard output: a watch that runs out after its first one.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

extern "C" void* __libc_malloc(std::size_t size);

namespace {
bool listed = false;

bool Refusing() {
  static const bool afterListing = [] {
    const char* when = std::getenv("IPADDRTABLE_REFUSE_LARGE");
    return when != nullptr && std::strcmp(when, "after-listing") == 0;
  }();
  return !afterListing || listed;
}
}  // namespace

extern "C" void* malloc(std::size_t size) {
  if (size > 65536 && Refusing()) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

extern "C" int fflush(FILE* stream) {
  static const auto next = reinterpret_cast<int (*)(FILE*)>(dlsym(RTLD_NEXT, "fflush"));
  const int result = next(stream);
  if (stream == stdout) listed = true;
  return result;
}
