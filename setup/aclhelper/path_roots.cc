// The text helpers: the n-th occurrence of a character, and the root of a
// path ("\\server\share", a drive "X:\", or "/").

#include <cctype>

#include "setup/aclhelper/aclhelper.h"

ACLHELPER_API char* ysch(char* text, int32_t character, int32_t n, int32_t end_flag) {
  if (text == nullptr) return nullptr;
  int32_t found = 0;
  char* at = text;
  for (; *at != '\0'; ++at) {
    if (*at == static_cast<char>(character) && ++found == n) return at + 1;
  }
  return end_flag == 1 && found == n - 1 ? at : nullptr;
}

ACLHELPER_API int32_t ygetdirn(char* path, char** rest) {
  if (path == nullptr || rest == nullptr) return 0;
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (separator(path[0]) && path[1] == path[0]) {
    char* after = ysch(path + 2, path[0], 2, 1);
    if (after == nullptr) return 0;
    *rest = after;
    return 1;
  }
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && separator(path[2])) {
    *rest = path + 3;
    return 1;
  }
  if (path[0] == '/') {
    *rest = path + 1;
    return 1;
  }
  return 0;
}
