// The five built-in country entries, searched in this order: 81 (Japan), 86
// (China), 886 (Taiwan), 82 (Korea) and the default entry, code 1, which
// ends the table.
#pragma once

#include <cstdint>

#include "forms/aux/charwidths/charwidths.h"

namespace charwidths {

inline constexpr int kCountryCount = 5;
inline constexpr uint16_t kDefaultCountry = 1;

// The code of entry `index`.
uint16_t country_code(int index);
// The index of the entry whose code equals `number` (as 16-bit values), or
// the default entry's.
int find_country(uint16_t number);
// The entry's record as built into the library: its code at offset 0, its
// texts, no lengths.
const MdwCountryInfo& country_entry(int index);

}  // namespace charwidths
