// The steps of the read entry: the suffix search, the pre-open check, the
// reader of the header and the sections, and the settings builder.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

// The suffix buffer of one call: the settings store's list in the first
// 256 bytes, the completed name from byte 256 on.
inline constexpr uint32_t kSuffixBufferSize = 520;
inline constexpr uint32_t kSuffixListSize = 256;
inline constexpr uint32_t kLongestSearchedName = 259;

// Completes the request's name with the first suffix the search finds;
// the request's name then points into `*buffer` (fralloc), the caller's
// pointer is in `*caller_name`. 0, -209 none found (the caller's pointer
// given back), -212 a name too long to complete, -401.
int32_t fcsuffixsearch(FormDefRequest* request, FormDefError* error, uint8_t** buffer, char** caller_name);

// Why a name that the access test refused cannot be read: 0 (try to open
// it), -208 a folder, -225 neither a file nor a folder, -209, -212, -216,
// -201, -207 or -222 by the system error. Codes other than -222 are
// recorded.
int32_t fcpreopen(const char* name, FormDefError* error);

// The parts of fcreadpart.
inline constexpr int32_t kHeaderPart = 1;
inline constexpr int32_t kSectionsPart = 2;
// Reads part 1 (the header into input entry 0, its values into the
// request) or part 2 (every section with a length into its input entry),
// opening the file when nothing is open; after part 2 the file is closed
// when `close_after` is 1. 0 or a negative code (recorded).
int32_t fcreadpart(FormDefRequest* request, FormDefContext* tables, FormDefError* error, int32_t part,
                   uint8_t close_after);

// Fills the conversion settings from the request for `direction` and
// `parts`: 0, -901 for a request out of range, -109 when the converter
// option forbids the iconv binding for target 7.
int32_t fcbuildsettings(const FormDefRequest* request, ConvSettings* settings, uint8_t direction, uint8_t parts);

// Closes the request's open file (state 1): 0, or -1 when the close fails.
int32_t fcclosefile(FormDefRequest* request);

}  // namespace formdefs
