// The product editions and the module-name table. The edition of the running
// layer is read from its own file name: the name without a leading "lib"
// begins with the edition's prefix, letters compared in either case.
// Edition 1 is this system's ("libprintplatform.so").
#pragma once

#include <cstdint>

namespace printplatform {

inline constexpr int kEditions = 13;
inline constexpr int kModuleIds = 44;

// The edition (1 to 13) of a layer file named `file_name` (its last path
// part is used), 0 when no prefix matches.
int edition_of(const char* file_name);
// The edition of the running layer, from its own file name.
int running_edition();
// The module's file name in that edition: empty where the edition has none;
// the id must lie in 0 to 43 and the edition in 1 to 13.
const char* module_name(int id, int edition);
// 1 for editions 1 and 4, else 0.
int edition_function_flag(int edition);
// The event-log source of an edition, before Windows 6 or from it on.
const char* event_source(int edition, bool version_6_or_later);

}  // namespace printplatform
