#include "files/drivers/methods/file_kinds.h"

#include <cstring>

#include "files/drivers/access_method_blocks.h"

namespace access_methods {

const FileKind* kind_by_first_name(std::span<const FileKind> table, const char name[4]) {
  for (const FileKind& kind : table) {
    if (std::memcmp(kind.first, name, 4) == 0) return &kind;
  }
  return nullptr;
}

const FileKind* kind_by_code(std::span<const FileKind> table, uint8_t code) {
  for (const FileKind& kind : table) {
    if (kind.code == code) return &kind;
  }
  return nullptr;
}

bool kinds_compatible(uint8_t wanted, uint8_t actual) {
  if (wanted == actual) return true;
  if ((wanted & 0xF0) != (actual & 0xF0)) return false;
  if (wanted <= ACB_TYPE_KSDS) return true;
  if (wanted == ACB_TYPE_TEXT) return actual >= ACB_TYPE_SSIN && actual <= ACB_TYPE_SSER;
  if (wanted == ACB_TYPE_SPCL) return actual == ACB_TYPE_CHAR || actual == ACB_TYPE_BLOC;
  return false;
}

}  // namespace access_methods
