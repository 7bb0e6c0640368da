// The item kinds an entry family reads its name and value as, by the kind
// of program, and the refusals of the national forms.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

// The kinds of the name and the value: (system-code-page program, Unicode
// program); '\0' the default item kind.
struct EntryKinds {
  char name, value;
  char unicode_name, unicode_value;
};
inline constexpr EntryKinds kKindsXX{'1', '1', '6', '6'};
inline constexpr EntryKinds kKindsNX{'3', '1', '7', '6'};
inline constexpr EntryKinds kKindsXN{'1', '3', '6', '7'};
inline constexpr EntryKinds kKindsNN{'3', '3', '7', '7'};

char name_kind_of(const WBSUB_INTERNAL_AREA* area, const EntryKinds& kinds);
char value_kind_of(const WBSUB_INTERNAL_AREA* area, const EntryKinds& kinds);

// The refusals of a national form (9520 outside the Japanese product; 1501
// without the Unicode program's national space): 0 or -1.
int32_t national_form_refusals(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

}  // namespace websub
