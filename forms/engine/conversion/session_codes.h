// The session's conversion descriptors, set at open from its code kinds.
#pragma once

#include "forms/engine/session/session_block.h"

namespace formengine {

// Sets the session's descriptors from its code type and the system code, and its blank pairs.
void setup_session_codes(Zelct* session);

}  // namespace formengine
