// What the fake platform's parts share: the script a test set, and the record.
#pragma once

#include "fake_platform.h"

namespace fake_platform {
extern Script script;
extern Record record;
extern bool heapScripted;
}  // namespace fake_platform
