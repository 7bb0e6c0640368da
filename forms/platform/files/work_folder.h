// The system's temporary folder: TMPDIR, else the C library's folder,
// ending in "/".
#pragma once

#include <string>

namespace printplatform::files {

std::string system_temporary_folder();

}  // namespace printplatform::files
