// The maker's sort product as the settings store registers it: the string
// values of its key under the local machine ("Ver", "DLL_Name") and the
// loading of the library it names. The SORT statements and the file
// utility's sort command each decide from these whether to use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/libraries/dynamic_library.h"

namespace sortproduct {

// The interface word a registered product is opened and closed with by
// the file utility (recordcollator is given 0).
inline constexpr uint32_t kUtilityInterfaceWord = 0x11300000;

// A string value of the product's key: nothing when the key or value is
// missing or not a string, or longer than `limit` bytes with `cut` false;
// cut to `limit` bytes with `cut` true.
std::optional<std::string> product_setting(std::string_view name, uint32_t limit, bool cut);

// The library a "DLL_Name" names, from an absolute path or by a plain name
// through the platform's loader (beside the asking library, the program,
// the system path). A relative path would depend on the current folder and
// is refused as not found. Null with `error` set (kErrorModNotFound).
platform::os::LibraryHandle load_product_library(const std::string& name, uint32_t* error);

}  // namespace sortproduct
