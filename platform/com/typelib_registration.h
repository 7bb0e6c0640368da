// Type libraries in the settings store, below "SOFTWARE\Classes\TypeLib" of
// the local machine: "{LIBID}\<major>.<minor>" (hexadecimal) with
// "0\linux" holding the library's path and "HELPDIR" its help folder.
// Each dispatch interface of the library gets "SOFTWARE\Classes\Interface\{IID}"
// (its name; "ProxyStubClsid32", the automation proxy; "TypeLib", the
// library's identifier with its "Version"). Unregistration removes the
// version's key, and the keys above it up to "TypeLib" that are left empty,
// and the interface keys that name the library's version ("Interface" too
// when none is left).
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/type_library.h"

namespace platform::com {

Result register_type_library(TypeLib* library, const std::string& path, const std::string& help_folder);
Result unregister_type_library(const Guid& id, uint16_t major, uint16_t minor, uint32_t locale, uint32_t system_kind);

}  // namespace platform::com
