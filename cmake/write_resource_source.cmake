# Writes OUTPUT: a C++ source that registers INPUT's bytes as resource NAME of TYPE.
file(READ ${INPUT} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  "
       bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made by the build from ${INPUT}; do not edit.
#include <embedded_resources.h>

namespace {
const unsigned char kBytes[] = {
  ${bytes}};
[[maybe_unused]] const bool kRegistered = RegisterEmbeddedResource(\"${NAME}\", ${TYPE}, kBytes, sizeof kBytes);
}  // namespace
")
