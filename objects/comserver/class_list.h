// The class list of a COM server library (its "DEFCLASSLIST" resource): a
// sequence of entries each ended by one zero byte, the resource's size
// bounding the list. An entry: spaces, the COBOL class name (up to the
// first space or equals sign, at most 255 bytes), spaces and equals signs,
// then the class identifier in registry form (braces, at most 255
// characters in all).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/com/com_objects.h"

namespace comserver {

inline constexpr size_t kMaxClassNameBytes = 255;
inline constexpr size_t kMaxIdentifierCharacters = 255;

// Calls `take` for each entry in order, with the class name and its
// identifier. True when every entry was taken; false for an empty list, a
// damaged entry (no ending zero, no name, a name or identifier too long,
// an identifier that does not read) or when `take` refuses one, which ends
// the walk there. Nothing outside `list` is read.
using ClassEntryTaker = std::function<bool(std::string_view name, const platform::com::Guid& id)>;
bool walk_class_list(const uint8_t* list, size_t size, const ClassEntryTaker& take);

}  // namespace comserver
