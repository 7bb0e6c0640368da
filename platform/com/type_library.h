// Type libraries in a format of our own: UTF-8 text, one statement a line,
// "#" starting a comment line, blank lines ignored, words separated by
// spaces:
//   library {LIBID} <major>.<minor>       first, once
//   dispinterface <Name> {IID}            an automation interface
//   member <dispid> <Name> [<type>...]    a member of the interface above it
//   coclass <Name> {CLSID} <Interface>    a class and the interface it implements
// Parameter types: i2 i4 r4 r8 cy date bstr dispatch bool variant decimal,
// each may end with "*" (by reference). Names are at most 255 bytes; a
// library has at most 1024 types and an interface 1024 members. Server
// libraries carry the text as their "TYPELIB" resource (server_resources.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/com_objects.h"

namespace platform::com {

inline constexpr Result kTypeLibraryDamaged = 0x80029C4Au;  // the library cannot be read

struct LibraryAttributes {
  Guid id;
  uint16_t major;
  uint16_t minor;
};

// A type library read from its text: kOk, kTypeLibraryDamaged for any text
// that is not one (`problem`, when given, says what), kOutOfMemory.
Result read_type_library(std::string_view text, TypeLib** out, std::string* problem = nullptr);
// The library's identifier and version (a library read_type_library made).
bool library_attributes(TypeLib* library, LibraryAttributes* out);

}  // namespace platform::com
