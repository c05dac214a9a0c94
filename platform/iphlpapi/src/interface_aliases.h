// The links' names that the last filled table was read beside, kept for the
// aliases asked of its interfaces after it: a name read later may belong to
// another link that took the index since.
#pragma once

#include "link_states.h"

void KeepLinkNames(LinkStates links);
