// Texts converted between the ANSI code page (COBPLAT_ANSI_CODEPAGE) and
// UTF-8, for the runtime requests and the queries.
#pragma once

#include <cstdint>

namespace debugengine {

enum codepage_direction : uint16_t { kAnsiToUtf8 = 0, kUtf8ToAnsi = 1 };

// The NUL-terminated `text` converted (direction 0 ANSI to UTF-8, any other
// UTF-8 to ANSI) into a NUL-terminated copy in pool 0, and its length in
// *length when that is not null. Text that does not convert gives a plain
// copy and length 0. 0 done; 100 memory shortage.
int svc_convert_codepage(uint16_t direction, const char* text, char** copy, uint32_t* length);

}  // namespace debugengine
