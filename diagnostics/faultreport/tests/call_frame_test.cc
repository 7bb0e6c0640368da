// The unwinder's call-frame rows against binutils' readelf, which
// interprets the same tables on its own ("readelf -wF"): for every row of
// every FDE of the C library's .eh_frame and of a .debug_frame that GCC
// writes for frames kept in the frame pointer, the CFA and the rules of the return address and the frame
// pointer. Damaged tables give no row.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/faultreport/tests/attach_fixture.h"
#include "diagnostics/faultreport/unwind/frame_sections.h"
#include "testing/temp_dir.h"

namespace faultreport {
namespace {

std::shared_ptr<const CallFrameIndex> index_of(const std::string& path) {
  elf_version(EV_CURRENT);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  Elf* elf = elf_begin(fd, ELF_C_READ, nullptr);
  std::shared_ptr<const CallFrameIndex> index = read_frame_sections(elf);
  elf_end(elf);
  close(fd);
  return index;
}

// The DWARF number of an x86-64 register as readelf names it.
uint8_t dwarf_register(const std::string& name) {
  static const char* const kNames[] = {"rax", "rdx", "rcx", "rbx", "rsi", "rdi", "rbp", "rsp",
                                       "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
  for (uint8_t n = 0; n < 16; ++n)
    if (name == kNames[n]) return n;
  return 0xFF;
}

// A rule as readelf prints it: "c-16" an offset from the CFA, "u" unsaved.
void expect_rule(const std::string& printed, const RegisterRule& rule, const std::string& where) {
  if (printed.rfind("c", 0) == 0 && printed.size() > 1) {
    EXPECT_EQ(rule.kind, RegisterRule::kOffset) << where << " " << printed;
    EXPECT_EQ(rule.value, std::stoll(printed.substr(1))) << where;
  } else if (printed == "u") {
    EXPECT_NE(rule.kind, RegisterRule::kOffset) << where;
  }
}

// Compares every row readelf prints for the file; the number of rows.
size_t compare_with_readelf(const std::string& path, const CallFrameIndex& index) {
  std::istringstream lines(testing::command_output("readelf -wF '" + path + "' 2>/dev/null"));
  std::vector<std::string> columns;
  bool in_fde = false;
  size_t rows = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" FDE cie=") != std::string::npos) {
      in_fde = true;
      columns.clear();
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.empty()) {
      in_fde = false;
      continue;
    }
    if (!in_fde) continue;
    if (fields[0] == "LOC") {
      columns = fields;
      continue;
    }
    if (columns.size() != fields.size() || columns[1] != "CFA") continue;
    const uint64_t address = std::stoull(fields[0], nullptr, 16);
    const std::string where = path + " at " + fields[0];
    CallFrameRow row;
    const bool found = index.row_at(address, row);
    ++rows;
    if (fields[1] == "exp") {
      EXPECT_FALSE(found) << where;
      continue;
    }
    EXPECT_TRUE(found) << where;
    const size_t sign = fields[1].find_first_of("+-");
    if (!found || sign == std::string::npos) {
      ADD_FAILURE() << where << " " << fields[1];
      return rows;
    }
    EXPECT_EQ(row.cfa_register, dwarf_register(fields[1].substr(0, sign))) << where << " " << fields[1];
    EXPECT_EQ(row.cfa_offset, std::stoll(fields[1].substr(sign))) << where;
    for (size_t c = 2; c < columns.size(); ++c) {
      if (columns[c] == "ra") expect_rule(fields[c], row.rules[kDwarfReturnAddress], where + " ra");
      if (columns[c] == "rbp") expect_rule(fields[c], row.rules[kDwarfRbp], where + " rbp");
    }
    if (::testing::Test::HasFailure()) return rows;
  }
  return rows;
}

TEST(CallFrameTest, RowsAgreeWithReadelf) {
  testing_support::TempDir dir;
  const std::string source = dir.file("frames.c"), object = dir.file("libframes.so");
  {
    FILE* file = std::fopen(source.c_str(), "w");
    std::fputs("int g(int);\nint f(int x) { int a[8]; for (int i = 0; i < 8; i++) a[i] = g(x + i); return a[x & 7]; }\n"
               "int h(int x) { return f(x) + g(x); }\n", file);
    std::fclose(file);
  }
  // Frames kept in the frame pointer, described in .debug_frame only.
  ASSERT_EQ(std::system(("gcc -O0 -g -fPIC -shared -nostdlib -fno-asynchronous-unwind-tables '" + source +
                         "' -o '" + object + "'")
                            .c_str()),
            0);
  for (const std::string& path : {std::string("/usr/lib/x86_64-linux-gnu/libc.so.6"), object}) {
    SCOPED_TRACE(path);
    std::shared_ptr<const CallFrameIndex> index = index_of(path);
    ASSERT_NE(index, nullptr);
    EXPECT_GT(compare_with_readelf(path, *index), 2u);
  }
}

TEST(CallFrameTest, DamagedTablesGiveNoRow) {
  // A CIE (version 1, "zR", pc-relative 4-byte pointers) and an FDE for
  // 0x1000..0x1010 whose instructions push the CFA to rsp+16.
  const std::vector<uint8_t> table = {
      0x14, 0, 0, 0, 0, 0, 0, 0, 1, 'z', 'R', 0, 1, 0x78, 0x10, 1, 0x1B, 0x0C, 7, 8, 0x90, 1, 0, 0,
      0x14, 0, 0, 0, 0x1C, 0, 0, 0, 0xE0, 0xEF, 0xFF, 0xFF, 0x10, 0, 0, 0, 0, 0x41, 0x0E, 0x10, 0, 0, 0, 0,
  };
  struct row {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t address;
    bool found;
    int64_t cfa_offset;
  } rows[] = {
      {"whole, before the push", table, 0x1000, true, 8},
      {"whole, after it", table, 0x1001, true, 16},
      {"past the range", table, 0x1010, false, 0},
      {"cut inside the FDE", std::vector<uint8_t>(table.begin(), table.begin() + 40), 0x1000, false, 0},
      {"a CIE length past the end", [&] {
         auto b = table;
         b[0] = 0xF0;
         return b;
       }(), 0x1000, false, 0},
      {"an FDE pointing before the section", [&] {
         auto b = table;
         b[28] = 0x7F;
         return b;
       }(), 0x1000, false, 0},
      {"an unknown instruction", [&] {
         auto b = table;
         b[41] = 0x3F;
         return b;
       }(), 0x1001, false, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<FrameSection> sections(1);
    sections[0].bytes = r.bytes;
    sections[0].address = 0x2000;  // the FDE's start is -0x1020 from its field at 0x2020
    CallFrameIndex index(std::move(sections));
    CallFrameRow found;
    EXPECT_EQ(index.row_at(r.address, found), r.found);
    if (r.found) {
      EXPECT_EQ(found.cfa_register, kDwarfRsp);
      EXPECT_EQ(found.cfa_offset, r.cfa_offset);
      EXPECT_EQ(found.rules[kDwarfReturnAddress].kind, RegisterRule::kOffset);
      EXPECT_EQ(found.rules[kDwarfReturnAddress].value, -8);
    }
  }
}

}  // namespace
}  // namespace faultreport
