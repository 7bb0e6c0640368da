// The numbers the device capabilities and the settings records give papers
// and paper sources: the Windows number where the paper (by its PWG size
// name) or the source (its media-source keyword) has one, else 256 plus its
// place in the printer's list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace printplatform {

uint16_t paper_code(std::string_view keyword, size_t position);
uint16_t bin_code(std::string_view source, size_t position);

}  // namespace printplatform
