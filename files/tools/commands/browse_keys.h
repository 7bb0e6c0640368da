// Key values of the browse command: the start and end values built from
// the command line's texts, laid over the parts of the key of reference,
// and the record's own key compared with an end value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/tools/filetools.h"

namespace filetools {

inline constexpr size_t kLongestKeyValue = 256;
inline constexpr uint8_t kKeyAsCharacters = 3;
inline constexpr uint8_t kKeyAsHexadecimal = 4;
inline constexpr uint8_t kKeyAsNational = 6;

// The value of a key text of kind 3 ("ic"), 4 ("it") or 6 ("in"), at most
// 256 bytes; nothing when hexadecimal digits are not valid. An end value
// keeps national characters most significant byte first, as the record's
// key is compared.
std::optional<std::string> BrowseKeyValue(UtilityContext* context, const UtilityFileBlock* file, uint8_t kind,
                                          const char* text, bool end_value);
// The value placed over the parts of the file's key of reference in the
// record area, part by part (the rest of the area is left as it is).
void PlaceKeyValue(UtilityFileBlock* file, const std::string& value);
// The record's key of reference compared with an end value over the
// value's length: negative, 0 or positive. National units are compared
// most significant byte first.
int CompareRecordKey(const UtilityFileBlock* file, const std::string& value);

}  // namespace filetools
