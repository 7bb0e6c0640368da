// Numbered messages for the front end, which owns their texts. Any part of
// the engine queues them during a call; the entry frame turns the queue into
// the call's ERR record at its normal end.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Queues message `number` with one insert per conversion of `format` (null:
// none). A conversion is a lead character (written '%'), then: digits (the
// width), '*' (the width from the next int argument), '.' (precision form
// for numbers) and the kind: 'd' signed (the default), 'u' unsigned (an
// unsigned int argument each), 's' a single-byte text of exactly width bytes,
// 'j' a double-byte text of width characters (a pointer argument each).
// Other characters are ignored; an upper-case kind letter, or more than four
// conversions, is internal error 16400. The item comes from pool 2 (no
// memory: the call ends with -3), the insert texts from pool 5.
void svc_add_message(uint16_t number, const char* format, ...);

// The queued messages as an ERR record in pool 5, oldest first, and the
// queue emptied; null when nothing is queued.
ERR* svc_make_err();

}  // namespace debugengine
