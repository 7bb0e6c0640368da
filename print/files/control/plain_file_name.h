// The one check of a name that programs' records or files give for an
// overlay or form file, which every print route makes before it puts the
// name beside its folder.
#pragma once

#include <string_view>

namespace printfiles {

// True when `name` stays a name in the folder it is put in: no path
// separator ("/" or "\"), no "..", no NUL.
bool plain_file_name(std::string_view name);

}  // namespace printfiles
