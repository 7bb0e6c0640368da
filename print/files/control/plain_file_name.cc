/*
 * Two searches decide, one for single characters and one for "..", which also refuses "a..b".
 */
#include "print/files/control/plain_file_name.h"

namespace printfiles {

bool plain_file_name(std::string_view name) {
  // The explicit length 3 keeps the NUL in the searched set.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace printfiles
