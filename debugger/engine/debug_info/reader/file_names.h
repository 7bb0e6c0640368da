// The name of an object's debug information file, and the messages the
// reader sends through the session's message procedure.
#pragma once

#include <cstdint>
#include <string>

namespace debugengine {

// The object name after its last "/" or "\", its extension (from the last
// "." that is not the first character) replaced by ".qdi", or ".qdi"
// appended. Double-byte characters of the ANSI code page are stepped over
// whole, so a trail byte that looks like a separator or a dot is none.
std::string dbi_file_name(const char* object_name);

// Message `number` with `text` (which may hold a NUL) to the session's
// message procedure; nothing without one.
void dbi_tell(uint16_t number, const std::string& text);

inline constexpr uint16_t kNoSuchDirectory = 1608;
inline constexpr uint16_t kNotADirectory = 1609;
inline constexpr uint16_t kCannotOpen = 1690;
inline constexpr uint16_t kUnsupportedVersion = 1691;
inline constexpr uint16_t kOtherCompilation = 1693;
inline constexpr uint16_t kDamagedFile = 1694;
inline constexpr uint16_t kNotDebuggable = 1695;
inline constexpr uint16_t kCannotClose = 1696;
inline constexpr uint16_t kNotInGivenDirectory = 1698;
inline constexpr uint16_t kInconsistentUnit = 1699;

}  // namespace debugengine
