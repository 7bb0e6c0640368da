// The text of printed dump lines and the characters they show.
#include <gtest/gtest.h>

#include <string>

#include "files/tools/window/printing/dump_lines.h"
#include "files/tools/window/printing/print_job.h"

namespace {

using filetoolwin::DumpCharacterRule;

// Builds a single dump line, so bytes should hold no more than the 16 that a line has columns for.
std::string dump_of(const std::string& bytes, const DumpCharacterRule& rule, uint32_t first_offset = 0) {
  char line[filetoolwin::kDumpLineWidth + 1];
  // The array starts uninitialised, so the line is laid out before any byte goes in.
  filetoolwin::start_dump_line(line, first_offset);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The offset passed is the byte's own, not its index: with first_offset 0x20, the fourth byte
    // goes in as 0x23.
    filetoolwin::put_dump_byte(line, first_offset + static_cast<uint32_t>(i), static_cast<uint8_t>(bytes[i]), rule);
  }
  return line;
}

TEST(PrintingDumpLines, BytesTakeTheirHexadecimalAndCharacterColumns) {
  std::string full = dump_of("0123456789ABCDEF", {}, 0x20);
  EXPECT_EQ(full, "00000020 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 0123456789ABCDEF");
  // The width leaves out the terminator: 9 for the offset, 16 * 3 for the hexadecimal, 16
  // characters, 73 in all.
  EXPECT_EQ(full.size(), filetoolwin::kDumpLineWidth);
  // The last 8 bytes of a 40-byte record: blanks after them.
  std::string part = dump_of("\x01\x7F\x80\xA0\xE0\xFFz ", {}, 0x20);
  EXPECT_EQ(part, "00000020 01 7F 80 A0 E0 FF 7A 20 " + std::string(24, ' ') + "......z " + std::string(8, ' '));
  EXPECT_EQ(std::string(filetoolwin::kDumpColumnHeader).size(), filetoolwin::kDumpLineWidth);
}

TEST(PrintingDumpLines, CharacterColumnFollowsTheCountryAndTheCodeSet) {
  DumpCharacterRule other_country;
  DumpCharacterRule japanese;
  japanese.japanese = true;
  DumpCharacterRule ebcdic;
  // Answers 'A' only for kind 1 and byte 0xC1, so the case passes only if the rule's kind reaches
  // the converter. Anything else becomes 0x1F, which is shown as a dot.
  ebcdic.from_ebcdic = [](int32_t byte, int32_t kind, int32_t) { return kind == 1 && byte == 0xC1 ? 'A' : 0x1F; };
  ebcdic.kind = 1;
  struct Case {
    uint8_t byte;
    const DumpCharacterRule* rule;
    char shown;
  } cases[] = {
      {0xB1, &other_country, '.'},  {0xB1, &japanese, '\xB1'}, {0xA0, &japanese, '.'}, {0xDF, &japanese, '\xDF'},
      {0xE0, &japanese, '.'},       {0x7E, &other_country, '~'}, {0x7F, &japanese, '.'}, {0x1F, &japanese, '.'},
      {0xC1, &ebcdic, 'A'},         {0x41, &ebcdic, '.'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filetoolwin::dump_character(c.byte, *c.rule), c.shown) << std::hex << int(c.byte);
  }
}

}  // namespace
