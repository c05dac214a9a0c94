// How resources get into a program on this platform: the build turns each
// resource file into a source file that registers its bytes at start-up,
// where FindResourceA finds them. Not part of the platform's interface.
#pragma once

#include <windows.h>

#include <cstddef>

// `type` is a number, as RT_RCDATA's 10. Returns true, for a static initializer.
bool RegisterEmbeddedResource(const char* name, WORD type, const unsigned char* data, std::size_t size);
