// The values of a recorded call: numbers with %g (six significant
// digits), lists of them joined by commas, bytes in hexadecimal.
#pragma once

#include <cstdint>
#include <string>

namespace meta2pdf {

std::string number(double value);
std::string numbers(const double* values, int count);
std::string hex(const uint8_t* bytes, int length);

}  // namespace meta2pdf
