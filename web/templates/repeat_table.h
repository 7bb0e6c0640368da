// WBSUB_REPEAT_TABLE: the repeat data of a request, a list of values per
// name. Names are unique and stay in the order they were added, values in
// the order added to their name. Each name keeps its values in an array
// and the names are indexed, so finding the n-th value of a name is one
// step however many values the block repeats.
#pragma once

#include <cstdint>
#include <string_view>

#include "web/websub.h"

namespace websub {

struct RepeatTable;

RepeatTable* repeat_table_create();
void repeat_table_destroy(RepeatTable* table);
// 0; 1560 name of 8,192 bytes or more, 1568 value of 8,192 bytes or more,
// 528 no memory. A new name is added at the end.
int32_t repeat_table_add(RepeatTable* table, std::string_view name, std::string_view value);
// 0 deleted with all its values, 1 no such name.
int32_t repeat_table_delete(RepeatTable* table, std::string_view name);
bool repeat_table_has_names(const RepeatTable* table);

// A name's values, found once for many repetitions: null when the name is
// absent. Valid until the name is deleted or the table destroyed.
struct RepeatName;
const RepeatName* repeat_table_name(const RepeatTable* table, std::string_view name);
// The n-th value (from 1) of a name found already and the name's count of
// values: false when the name is absent (null, count 0) or has fewer than
// n values.
bool repeat_name_value(const RepeatName* entry, int32_t n, std::string_view* value, int32_t* count);

// The request's table (WBSUB_REPEAT_TABLE) destroyed and cleared.
void release_repeat_table(WBSUB_INTERNAL_AREA* area);

}  // namespace websub
