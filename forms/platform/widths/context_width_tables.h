// What a module context holds of the width tables from open to close.
#pragma once

#include "forms/platform/printplatform.h"

namespace printplatform {

// Context open: the default bitmap becomes a copy of bitmap 1 and the
// context keeps the addresses of all three.
void attach_builtin_bitmaps(ExZqTbl* context);

// Context close: the attached width and supplementary information are
// freed and forgotten, and a text work area still open is ended.
void release_width_tables(ExZqTbl* context);

}  // namespace printplatform
