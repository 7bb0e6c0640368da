// Where the outside iconv library is installed: the folder in the value
// "insdir" of SOFTWARE\Karnell\VANTOR\Vantor in the settings store, the
// value's text directly followed by "vantoriconv.DLL" (as the store keeps
// it), made a library file name of this platform. Nothing when the key or
// the value cannot be read, a value too long for its 512-byte buffer
// included; the callers then take the fallback library iconvbridge.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace websub {

// The three entries the library exports, with the standard iconv forms.
using IconvOpen = void* (*)(const char* to, const char* from);
using Iconv = size_t (*)(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left);
using IconvClose = int (*)(void* handle);

inline constexpr const char* kIconvFallbackLibrary = "iconvbridge.DLL";

std::optional<std::string> installed_iconv_library();

}  // namespace websub
