/*
 * Checks the parentheses of a name setting, drops one outer pair and cuts the rest at its first
 * comma; on failure both output strings keep their old contents.
 */
#include "print/files/gdi/fonts/face_names.h"

namespace printfiles {

bool split_face_names(std::string_view value, std::string& first, std::string& second) {
  std::string inner;
  if (!value.empty() && value.front() == '(' && value.back() == ')') {
    int depth = 0;
    bool closed = false;
    for (char c : value) {
      if (closed) return false;  // text after the closing parenthesis
      if (c == '(') {
        // Only the outermost pair is left out: "(A(1),B)" gives "A(1)" and "B".
        if (depth++ == 0) continue;
      } else if (c == ')') {
        if (--depth == 0) {
          closed = true;
          continue;
        }
      }
      inner += c;
    }
    if (!closed) return false;
  } else {
    int depth = 0;
    for (char c : value) {
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      if (depth < 0) return false;
    }
    if (depth != 0) return false;
    inner = value;
  }
  size_t comma = inner.find(',');
  first = inner.substr(0, comma);
  // Without a comma the whole text is the first name and the second is empty.
  second = comma == std::string::npos ? "" : inner.substr(comma + 1);
  return true;
}

}  // namespace printfiles
