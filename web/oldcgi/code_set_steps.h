// Steps the programs take through the code-set routines, each followed by
// the calling program's own module name put back: the length of a field
// without its trailing spaces, the kind of a run of bytes, and a
// conversion between EUC and Shift-JIS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "web/oldcgi/oldcgi.h"

namespace oldcgi {

// The length of a field (followed by spaces up to 2,048 bytes) without its
// trailing single and double-byte spaces of the program's code set.
int32_t trimmed_length(WBSUB_CGI_WORK_AREA* work, const char* field, size_t width, std::string_view module);

// The classifier's kind of `length` bytes (at most 1,024 are looked at).
char classify(WBSUB_CGI_WORK_AREA* work, const char* bytes, size_t length, std::string_view module);

// A field of `width` bytes (followed by spaces up to 2,048) converted from
// code set `from` to `to`, `length` bytes of it taken (at most 2,048 in and
// out). A failed conversion raises its message and gives nothing.
std::optional<std::string_view> convert(WBSUB_CGI_WORK_AREA* work, char from, char to, const char* field,
                                        size_t width, int32_t length, std::string_view module);

// The trace word of a classifier kind.
std::string_view kind_word(char kind);

}  // namespace oldcgi
