// The system's country setting ("iCountry"): the platform setting
// COBPLAT_COUNTRY when it is set (empty meaning no value), else the
// territory of the user's locale: JP 81, CN 86, TW 886, KR 82, any other 1.
#pragma once

#include <cstdint>
#include <string>

namespace charwidths {

// The setting's text, at most 15 characters, as the country lookup reads it.
std::string country_setting();

// Each character's low four bits times the power of ten of its place,
// counted from the right; an empty text gives 0. Kept as 16 bits.
uint16_t country_number(const std::string& text);

}  // namespace charwidths
