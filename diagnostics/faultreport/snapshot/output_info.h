// The section switch "OutputInfo" and the debug information folders of
// "@SNAP_DBGINFLIB".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace faultreport {

inline constexpr size_t kSectionSwitches = 10;
using SectionSwitches = std::array<bool, kSectionSwitches>;

// Characters 0, 2, ... 18 of `value` switch the sections ("1" on, any
// other off); positions it does not reach stay on.
SectionSwitches parse_output_info(std::string_view value);
// "OutputInfo" of the program's key (at most 30 bytes), default all on.
SectionSwitches read_output_info();

// The folders of the value of "@SNAP_DBGINFLIB=" (any case) in an
// environment block: cut at semicolons outside double quotes, trimmed of
// blanks and tabs, an enclosing pair of quotes removed, empty parts
// dropped. Empty without the entry.
std::vector<std::string> dbginf_folders(std::string_view environment_block);

}  // namespace faultreport
