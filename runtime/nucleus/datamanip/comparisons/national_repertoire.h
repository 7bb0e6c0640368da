// The national repertoire of the Unicode class test: the UTF-16 code units
// a national item may hold (the characters of the Japanese code sets).
#pragma once

#include <cstdint>

namespace datamanip {

bool in_national_repertoire(uint16_t unit);

}  // namespace datamanip
