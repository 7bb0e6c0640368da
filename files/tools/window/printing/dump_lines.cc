/*
 * Builds a dump line in place in the caller's buffer: the line is first reset to its offset or to
 * blanks, then each byte overwrites only its own three columns.
 */
#include "files/tools/window/printing/dump_lines.h"

#include <cstdio>
#include <cstring>

#include "files/tools/window/printing/print_job.h"

namespace filetoolwin {
namespace {

constexpr int kHexColumn = 9;
constexpr int kCharacterColumn = 57;
constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

char dump_character(uint8_t byte, const DumpCharacterRule& rule) {
  int32_t code = byte;
  if (rule.from_ebcdic != nullptr) code = rule.from_ebcdic(byte, rule.kind, '.') & 0xFF;
  bool hidden = code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0xA0) || code >= 0xE0 ||
                (code >= 0x80 && !rule.japanese);
  return hidden ? '.' : static_cast<char>(code);
}

void start_dump_line(char* line, uint32_t offset) {
  // Eight digits, a blank and 64 padded columns make 73 characters; the extra 1 is for the
  // terminator.
  std::snprintf(line, kDumpLineWidth + 1, "%08X %64c", offset, ' ');
}

void blank_dump_line(char* line) {
  std::memset(line, ' ', kDumpLineWidth);
  line[kDumpLineWidth] = '\0';
}

void put_dump_byte(char* line, uint32_t offset, uint8_t byte, const DumpCharacterRule& rule) {
  // Offset 0x1A gives cell 10: digits in columns 39 and 40, character in column 67.
  int cell = static_cast<int>(offset % kDumpBytesPerLine);
  line[kHexColumn + 3 * cell] = kDigits[byte >> 4];
  line[kHexColumn + 3 * cell + 1] = kDigits[byte & 0x0F];
  line[kCharacterColumn + cell] = dump_character(byte, rule);
}

}  // namespace filetoolwin
