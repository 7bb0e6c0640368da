// The conversion paths that the request dispatch and the converter entries
// share: each takes the source, the substitution and the output.
#pragma once

#include "forms/platform/codesets/conversion_leaves.h"

namespace printplatform {

using Path = int32_t (*)(ExZqTbl* context, const uint8_t* source, size_t length, Substitution substitution,
                         Output out, Counts& counts);

int32_t system_to_utf8(ExZqTbl*, const uint8_t*, size_t, Substitution, Output, Counts&);
int32_t system_to_extended(ExZqTbl*, const uint8_t*, size_t, Substitution, Output, Counts&);
int32_t extended_to_utf8(ExZqTbl*, const uint8_t*, size_t, Substitution, Output, Counts&);
int32_t extended_to_system(ExZqTbl*, const uint8_t*, size_t, Substitution, Output, Counts&);
int32_t utf8_to_extended(ExZqTbl*, const uint8_t*, size_t, Substitution, Output, Counts&);
int32_t utf8_to_system(ExZqTbl*, const uint8_t*, size_t, Substitution, Output, Counts&);

}  // namespace printplatform
