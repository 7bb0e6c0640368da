// The attaching service's reply: lines separated by line feeds, the first a
// signed result code, the second a number the hook ignores, the rest the
// details of that code. Reading it allocates nothing, as the fault signal
// handler reads one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diagnostics/faulthook/launch/start_result.h"

namespace faulthook {

// An optional "-" or "+", then decimal digits up to the first other
// character; no digits give 0. Values beyond 32 bits are cut to them.
int32_t parse_signed_decimal(const char* text, size_t size);

// A cursor over a text of `size` bytes.
struct LineCursor {
  const char* text;
  size_t size;
  size_t at = 0;
};

// The next line (without its line feed) in `line`/`line_size`; false at the
// end of the text. The last line runs to the end of the text.
bool next_line(LineCursor& cursor, const char*& line, size_t& line_size);

// The result the reply names; `detail` gets its detail text (never the
// password of a failed logon). A missing line reads as empty.
StartResult read_service_reply(const char* reply, size_t size, Detail& detail);

}  // namespace faulthook
