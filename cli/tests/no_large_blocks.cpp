// Preloaded into the console program to refuse every block over 64 KiB, as
// on a host whose memory has run out for anything but small requests.
#include <cerrno>
#include <cstddef>

extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
  if (size > 65536) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
