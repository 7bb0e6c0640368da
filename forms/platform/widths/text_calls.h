// The measuring calls of the text entries in the job's string form: the
// ANSI member when the API code is not 0, the UTF-16 one when it is 0
// (strings then hold `count` 16-bit units at an even address).
#pragma once

#include <cstdint>

#include "forms/platform/api_members.h"

namespace printplatform {

uint32_t ExApi_GetCharacterPlacementEx(ExZqTbl* context, void* dc, const char* text, int32_t count, int32_t most,
                                       GcpResultsA* results, uint32_t flags, uint32_t* error);
int32_t ExApi_GetTextExtentExPointEx(ExZqTbl* context, void* dc, const char* text, int32_t count, int32_t most,
                                     int32_t* fit, int32_t* extents, platform::gdi::Extent* size, uint32_t* error);

}  // namespace printplatform
