// The function table of the URL access base library (module id 16): its
// nine entries bound by the names held in the layer's string resources.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

// Null with `error` set when the block, the library or an entry is missing;
// nothing stays loaded or allocated then.
VuxTable* open_url_access_table(ExZqTbl* context, uint32_t* error);
void close_url_access_table(VuxTable* table);

// The layer's own string resources (ids 1 to 10); null for other ids.
const char* layer_string(uint32_t id);

}  // namespace printplatform
