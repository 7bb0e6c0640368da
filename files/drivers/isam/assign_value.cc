// The file name of an ASSIGN value: the text before its first comma outside
// double quotes (the comma in front of the file-system keyword), without
// leading blanks, without trailing blanks when its double quotes pair up,
// and without any double quote. A part longer than the name buffer is
// refused whole rather than cut.

#include "files/drivers/isam/isam_access.h"

namespace isamdrivers {

int32_t parse_assign_value(const char* text, int32_t length, char* name) {
  if (text == nullptr || length <= 0) return 0;
  int32_t comma = access_methods::findComma(text, length, 1);
  int32_t part = comma >= 0 ? comma : length;
  int32_t start = 0;
  while (start < part && text[start] == ' ') ++start;
  if (part - start > kNameCharacters) return -1;
  int32_t cleaned = 0;
  if (access_methods::cleanName(text + start, part - start, name, &cleaned) != 0) return 0;
  return cleaned;
}

}  // namespace isamdrivers
