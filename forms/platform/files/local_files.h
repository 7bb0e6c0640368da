// The search for a file and its local copy: option bits and the probe the
// two share.
#pragma once

#include <cstdint>
#include <string>

#include "forms/platform/files/file_services.h"

namespace printplatform::files {

inline constexpr uint32_t kFindZeldDirFirst = 1;
inline constexpr uint32_t kFindWithoutDefault = 2;
inline constexpr uint32_t kFindWithoutParameters = 4;
inline constexpr uint32_t kCopyRemote = 8;
inline constexpr uint32_t kCopyAlways = 16;
inline constexpr uint32_t kCopyWithExtension = 32;

// One search of the library for `candidate` into `result` (1,040 bytes).
bool probe(ExZqTbl* context, const std::string& candidate, char* result, bool use_parameters, uint32_t* error);

}  // namespace printplatform::files
