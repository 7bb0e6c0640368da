/*
 * Keeps a fixed table of file kinds and answers questions about it. Both look-ups scan whichever
 * table the caller passes from the top and return a pointer into it, so row order decides between
 * equal rows and the table must outlive the result. The kind test uses no table, only the code
 * numbers.
 */
#include "files/drivers/methods/file_kinds.h"

#include <cstring>

#include "files/drivers/access_method_blocks.h"

namespace access_methods {
namespace {

constexpr FileKind kLoadedMethodKinds[] = {
    {1, {'E', 'S', 'D', 'S'}, {'E', 'S', 'D', 'S'}}, {2, {'R', 'R', 'D', 'S'}, {'R', 'R', 'D', 'S'}},
    {3, {'K', 'S', 'D', 'S'}, {'K', 'S', 'D', 'S'}}, {4, {' ', ' ', ' ', ' '}, {'M', 'O', 'V', 'K'}},
    {5, {' ', ' ', ' ', ' '}, {'T', 'A', 'N', 'U'}}, {6, {' ', ' ', ' ', ' '}, {'P', 'E', 'V', 'O'}},
    {7, {' ', ' ', ' ', ' '}, {'G', 'I', 'R', 'V'}}, {8, {' ', ' ', ' ', ' '}, {'W', 'U', 'D', 'S'}},
    {17, {'T', 'E', 'X', 'T'}, {'T', 'E', 'X', 'T'}}, {18, {'B', 'I', 'N', 'A'}, {'B', 'I', 'N', 'A'}},
    {19, {'F', 'I', 'F', 'O'}, {'F', 'I', 'F', 'O'}}, {20, {'S', 'P', 'C', 'L'}, {' ', ' ', ' ', ' '}},
    {21, {' ', ' ', ' ', ' '}, {'C', 'H', 'A', 'R'}}, {22, {' ', ' ', ' ', ' '}, {'B', 'L', 'O', 'C'}},
    {26, {'S', 'S', 'I', 'N'}, {'S', 'Y', 'I', 'N'}}, {27, {'S', 'S', 'O', 'T'}, {'S', 'Y', 'O', 'T'}},
    {28, {'S', 'S', 'E', 'R'}, {'S', 'Y', 'E', 'R'}}, {113, {' ', ' ', ' ', ' '}, {' ', ' ', ' ', ' '}},
    {114, {' ', ' ', ' ', ' '}, {'D', 'U', 'M', 'Y'}}, {0, {'A', 'N', 'Y', ' '}, {' ', ' ', ' ', ' '}},
    {6, {' ', ' ', ' ', ' '}, {'P', 'E', 'V', 'O'}},
};

}  // namespace

std::span<const FileKind> loaded_method_kinds() { return kLoadedMethodKinds; }

// Compares exactly four bytes without a terminator, so shorter names must come padded with blanks,
// as "ANY " is.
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
  // The high four bits form the group: 3 and 17 (0x03, 0x11) are refused here, while 17 and 26
  // (0x11, 0x1A) go on.
  if ((wanted & 0xF0) != (actual & 0xF0)) return false;
  // The test is one-way: wanted 1 accepts actual 4, but wanted 4 accepts only 4.
  if (wanted <= ACB_TYPE_KSDS) return true;
  if (wanted == ACB_TYPE_TEXT) return actual >= ACB_TYPE_SSIN && actual <= ACB_TYPE_SSER;
  if (wanted == ACB_TYPE_SPCL) return actual == ACB_TYPE_CHAR || actual == ACB_TYPE_BLOC;
  return false;
}

}  // namespace access_methods
