// The file layout Create hands in (a header, then 16-byte key segments),
// checked and turned into the shape the tables keep, and the Stat answer
// built from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/isamcore/isam_table.h"

namespace wbtrv32 {

// The shape of the file a Create layout of `length` bytes
// describes; a Btrieve status (0 when it is sound).
int32_t shape_from_layout(const uint8_t* layout, uint32_t length, isamcore::FileShape* shape);

// The flags of each key (of its first segment) in a kept layout.
std::vector<uint16_t> key_flags_of(const isamcore::FileShape& shape);

// The Stat answer: the kept layout with the number of records and,
// in each key's segments, the number of its distinct values.
std::string stat_answer(const isamcore::FileShape& shape, int64_t records, const std::vector<int64_t>& distinct);

}  // namespace wbtrv32
