// The file-kind tables of the loaded access methods: each row a kind code,
// the name an ACB's preparation looks for and the name an opened file of
// that code reports (blanks stand for none). The rows differ from one access
// method to the other; the look-ups and the kind test are the same.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <span>

namespace access_methods {

struct FileKind {
  uint8_t code;
  char first[4];
  char second[4];
};

// The 21 rows of the access methods of the ISAM library and the named pipe.
std::span<const FileKind> loaded_method_kinds();

// The first row whose first name, or whose code, matches; null for none.
const FileKind* kind_by_first_name(std::span<const FileKind> table, const char name[4]);
const FileKind* kind_by_code(std::span<const FileKind> table, uint8_t code);
// Whether a file of kind `actual` passes a kind test for `wanted`: the same
// kind; ESDS, RRDS or KSDS for any record kind of the first group; TEXT for
// the standard streams; SPCL for character and block devices.
bool kinds_compatible(uint8_t wanted, uint8_t actual);

}  // namespace access_methods
