// The module records of an image file and the description of addresses,
// checked against what eu-readelf and nm read from the same files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/modules/module_image.h"
#include "diagnostics/faultreport/modules/process_maps.h"
#include "diagnostics/faultreport/tests/attach_fixture.h"
#include <iterator>

namespace faultreport {
namespace {

// Registers image files at a fixed base address and checks both directions of the lookup: from an
// address to its section, symbol and offset, and from a program, section and offset back to the
// address. Registration comes first, since both lookups work on the list it fills. Many expected
// addresses are this base plus a value read from the file by a tool, so they follow a change of
// layout, while area sizes such as 48 and 32 are fixed in the cases. The last tests hand damaged
// bytes and the text of process maps straight to the parsers.
constexpr uint64_t kBase = 0x7f0000000000;


// A symbol's value as eu-readelf lists it (the last table that has it).
uint64_t readelf_symbol(const std::string& file, const std::string& name, const char* table = "-s") {
  // The symbol's name is compared here and is not part of the command, so the $ in names such as
  // $HELLO.CODE needs no quoting.
  std::istringstream lines(testing::command_output("eu-readelf " + std::string(table) + " " + file));
  std::string line;
  uint64_t value = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string number, hex, size, type, bind, visibility, index, symbol;
    words >> number >> hex >> size >> type >> bind >> visibility >> index >> symbol;
    // Dynamic symbols can carry a version after an @, so "environ" must also match "environ@..."
    // but not "environment". Searching backwards from position 0 tests the start of the word only.
    // A later match replaces an earlier one.
    if (symbol == name || symbol.rfind(name + "@", 0) == 0) value = std::strtoull(hex.c_str(), nullptr, 16);
  }
  // Still 0 when no line matched, which a caller cannot tell from a symbol whose value is 0.
  return value;
}

// A section's address and size from the section headers.
std::pair<uint64_t, uint64_t> readelf_section(const std::string& file, const std::string& name) {
  std::istringstream lines(testing::command_output("eu-readelf -S --wide " + file));
  std::string line;
  while (std::getline(lines, line)) {
    // The blanks on both sides keep ".data" from matching ".rodata" or ".data.rel.ro".
    size_t at = line.find(" " + name + " ");
    if (at == std::string::npos) continue;
    // Reading starts behind the name, because the section number before it may be split by a
    // blank, as in "[ 1]", and would shift the words.
    std::istringstream words(line.substr(at + name.size() + 1));
    std::string type, address, offset, size;
    words >> type >> address >> offset >> size;
    return {std::strtoull(address.c_str(), nullptr, 16), std::strtoull(size.c_str(), nullptr, 16)};
  }
  return {0, 0};
}

// The folder keeps its closing slash. For a path without a slash, npos + 1 wraps to 0, so the
// folder is empty and the whole path is the name.
ModuleList register_file(const std::string& path, uint64_t base = kBase) {
  ModuleList modules;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  size_t slash = path.rfind('/');
  EXPECT_EQ(register_module_image(modules, path.substr(slash + 1), path.substr(0, slash + 1), fd, base), 0);
  // The list is used after this, so its records must not need the descriptor any more.
  close(fd);
  return modules;
}

// Path of the C library mapped into this test process, or empty if there is none of that name. The
// fields before the path in a maps line have no slash, so the first slash starts the path.
std::string c_library() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libc.so.6") != std::string::npos) return line.substr(line.find('/'));
  return "";
}

TEST(ModuleTableTest, SectionRangesFollowTheSectionHeaders) {
  ModuleList modules = register_file(ATTACH_TARGET);
  ASSERT_EQ(modules.size(), 1u);
  const ModuleRecord& module = modules[0];
  EXPECT_EQ(module.name, "attach_target");
  EXPECT_EQ(module.folder.back(), '/');
  // Indexed by section type, so the order must follow the numbering of the section constants.
  const char* names[] = {".text", ".data", ".rodata", ".bss"};
  for (int type = 0; type < kSectionCount; ++type) {
    auto [address, size] = readelf_section(ATTACH_TARGET, names[type]);
    SCOPED_TRACE(names[type]);
    ASSERT_TRUE(module.sections[type].present);
    EXPECT_EQ(module.sections[type].start, kBase + address);
    // The end is the section's last byte, not the one behind it: 48 bytes at 0x2000 end at 0x202f.
    EXPECT_EQ(module.sections[type].end, kBase + address + size - 1);
  }
  EXPECT_TRUE(module.has_symbols);
  EXPECT_EQ(module.object_names, std::vector<std::string>{"HELLO.OBJ"});
  EXPECT_EQ(module.cobol_symbols, 1u);
  std::vector<std::string> programs;
  ASSERT_EQ(module_program_names(modules, module.folder, module.name, programs), 0);
  EXPECT_EQ(programs, std::vector<std::string>{"HELLO"});
  EXPECT_EQ(module_program_names(modules, module.folder, "other", programs), kModuleNotFound);
}

TEST(ModuleTableTest, AddressesAreDescribedBySectionAndSymbol) {
  ModuleList modules = register_file(ATTACH_TARGET);
  const uint64_t code = kBase + readelf_symbol(ATTACH_TARGET, "$HELLO.CODE");
  const uint64_t helper = kBase + readelf_symbol(ATTACH_TARGET, "hello_helper");
  const uint64_t data = kBase + readelf_symbol(ATTACH_TARGET, "$HELLO.DATA");
  const uint64_t literals = kBase + readelf_symbol(ATTACH_TARGET, "$HELLO.LIT");
  // Code offsets are counted from the start of .text, not from the image's base.
  const uint64_t text = modules[0].sections[kSectionCode].start;
  struct Case {
    const char* what;
    uint64_t address;
    int32_t result, section;
    std::string cobol, other;
    uint64_t offset;
  } cases[] = {
      {"in the program's code area", code + 5, 0, kSectionCode, "HELLO", "", 5},
      {"the area's last byte (.CODE.SZ 48)", code + 47, 0, kSectionCode, "HELLO", "", 47},
      {"a function behind its start (no size check)", helper + 20, 0, kSectionCode, "", "hello_helper", 20},
      {"a data area (.DATA.SZ is its size)", data + 31, 0, kSectionData, "HELLO", "", 31},
      {"literals", literals + 1, 0, kSectionReadOnly, "HELLO", "", 1},
      {"the ELF header: inside the image only", kBase + 1, 0, kSectionOutside, "", "", 0},
      {"no address", 0, kNoAddress, 0, "", "", 0},
      {"in no module", kBase - 0x1000, kNoAddress, 0, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddressDescriptor where;
    where.address = c.address;
    ASSERT_EQ(describe_address(modules, where), c.result);
    // A failed lookup is checked by its result alone; the other fields are not compared.
    if (c.result != 0) continue;
    EXPECT_EQ(where.module_name, "attach_target");
    EXPECT_EQ(where.section_type, c.section);
    EXPECT_EQ(where.cobol_symbol, c.cobol);
    EXPECT_EQ(where.other_symbol, c.other);
    EXPECT_EQ(where.symbol_offset, c.offset);
    // Outside the code section the code offset must be 0, even though a symbol offset is given.
    EXPECT_EQ(where.code_offset, c.section == kSectionCode ? c.address - text : 0);
  }
  // Past its size the area is no symbol: the last function below it is.
  AddressDescriptor past;
  // The area covers offsets 0 to 47, so 48 is the first byte outside it. Which function is found
  // depends on the layout, so the expected offset is worked out from the name that comes back.
  past.address = code + 48;
  ASSERT_EQ(describe_address(modules, past), 0);
  EXPECT_EQ(past.cobol_symbol, "");
  EXPECT_NE(past.other_symbol, "");
  EXPECT_EQ(past.symbol_offset, code + 48 - (kBase + readelf_symbol(ATTACH_TARGET, past.other_symbol)));
}

TEST(ModuleTableTest, ProgramsUninitialisedAreasMakeTheMissingBss) {
  // A library without .bss whose program has ".BSS" and ".BSS.SZ" in .data
  // (at 0x2020, 16 bytes; .data at 0x2000, 48 bytes).
  ModuleList modules = register_file(AREAS_WITHOUT_BSS);
  ASSERT_EQ(modules.size(), 1u);
  const ModuleRecord& module = modules[0];
  ASSERT_TRUE(module.sections[kSectionUninitialised].present);
  EXPECT_EQ(module.sections[kSectionUninitialised].start, kBase + 0x2020);
  EXPECT_EQ(module.sections[kSectionUninitialised].end, kBase + 0x202f);
  EXPECT_EQ(module.sections[kSectionData].start, kBase + 0x2000);
  // The program's area takes the last 16 bytes, 0x2020 to 0x202f, out of .data, which therefore
  // ends at 0x201f instead of 0x202f. The two ranges must not overlap, or 0x2025 would lie in
  // both.
  EXPECT_EQ(module.sections[kSectionData].end, kBase + 0x201f);
  AddressDescriptor where;
  where.address = kBase + 0x2025;
  ASSERT_EQ(describe_address(modules, where), 0);
  EXPECT_EQ(where.section_type, kSectionUninitialised);
  EXPECT_EQ(where.cobol_symbol, "HELLO");
  EXPECT_EQ(where.symbol_offset, 5u);
}

TEST(ModuleTableTest, ProgramAreasResolveToAddresses) {
  ModuleList modules = register_file(ATTACH_TARGET);
  const std::string folder = modules[0].folder;
  const uint64_t data = kBase + readelf_symbol(ATTACH_TARGET, "$HELLO.DATA");
  // The data area has 32 bytes, so offset 31 is the last that resolves and 32 is refused.
  struct Case {
    const char* what;
    std::string module, symbol;
    int32_t section;
    uint64_t offset;
    int32_t result, detail;
  } cases[] = {
      {"a data area", "attach_target", "HELLO", kSectionData, 31, 0, 0},
      {"the offset at the size", "attach_target", "HELLO", kSectionData, 32, kOffsetBeyondSymbol, 0},
      {"a function's name", "attach_target", "hello_helper", kSectionCode, 0, kSystemFailure, kDetailNotAProgram},
      {"a name not in the section", "attach_target", "OTHER", kSectionData, 0, kSymbolNotFound, 0},
      {"a module not in the list", "other", "HELLO", kSectionData, 0, kNoAddress, 0},
      {"a section type out of range", "attach_target", "HELLO", 4, 0, kBadArgument, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddressDescriptor where;
    where.module_name = c.module;
    where.module_folder = folder;
    where.cobol_symbol = c.symbol;
    where.section_type = c.section;
    // Set to 0 for each case, so a detail left by the case before cannot pass for this one's.
    int32_t detail = 0;
    EXPECT_EQ(resolve_address(modules, where, c.offset, detail), c.result);
    EXPECT_EQ(detail, c.detail);
    if (c.result == 0) {
      EXPECT_EQ(where.address, data + c.offset);
    }
  }
}

TEST(ModuleTableTest, ExportsAreTheDynamicSymbolsInTableOrder) {
  std::string hook = FAULTHOOK_LIBRARY;
  ModuleList modules = register_file(hook);
  const uint64_t message = readelf_symbol(hook, "szErrMsg", "--dyn-syms");
  // A value of 0 would mean the symbol was not listed, and the lookup below would then test an
  // unrelated address.
  ASSERT_NE(message, 0u);
  // nm -D agrees with the dynamic symbol table.
  EXPECT_NE(testing::command_output("nm -D " + hook).find("szErrMsg"), std::string::npos);
  AddressDescriptor where;
  where.address = kBase + message + 100;
  ASSERT_EQ(describe_address(modules, where), 0);
  EXPECT_EQ(where.export_name, "szErrMsg");
  EXPECT_EQ(where.export_offset, 100u);

  // environ and __environ share their address; the table's order is kept.
  std::string libc = c_library();
  ASSERT_FALSE(libc.empty());
  ModuleList c_modules = register_file(libc);
  std::vector<std::string> shared;
  for (const ExportEntry& entry : c_modules[0].exports)
    if (entry.name == "environ" || entry.name == "__environ") shared.push_back(entry.name);
  // Both names must be there once each before their order means anything.
  ASSERT_EQ(shared.size(), 2u);
  std::string listing = testing::command_output("eu-readelf --dyn-syms " + libc);
  // The leading blank keeps " environ@" from matching inside "__environ@".
  bool environ_first = listing.find(" environ@") < listing.find(" __environ@");
  EXPECT_EQ(shared[0], environ_first ? "environ" : "__environ");
}

TEST(ModuleTableTest, UnusableFilesGiveRecordsWithoutSymbols) {
  std::string bytes;
  {
    std::ifstream image(ATTACH_TARGET, std::ios::binary);
    // The whole file is read, as the last check below needs an intact image.
    bytes.assign(std::istreambuf_iterator<char>(image), {});
  }
  // Byte 4 of an ELF file holds its class, and 1 stands for 32-bit. Replacing that one byte leaves
  // the rest of the header as it was, so the class alone makes the file unusable.
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"text", "not an image at all"},
      {"32-bit class", bytes.substr(0, 4) + '\1' + bytes.substr(5, 4096)},
      {"cut after the headers", bytes.substr(0, 4096)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleList modules;
    int32_t result = register_module_bytes(modules, "x", "/", c.content.data(), c.content.size(), kBase);
    // Either outcome is accepted: the bytes are refused, or they give one record whose sections
    // have no symbols.
    ASSERT_TRUE(result == 0 || result == kModuleMapFailed) << result;
    if (result != 0) continue;
    ASSERT_EQ(modules.size(), 1u);
    for (const SectionEntry& section : modules[0].sections) EXPECT_TRUE(section.symbols.empty());
  }
  ModuleList modules;
  // The bytes are intact here, so the empty name is the reason for the failure, and no half-filled
  // record may stay in the list.
  EXPECT_EQ(register_module_bytes(modules, "", "/", bytes.data(), bytes.size(), kBase), kModuleNameFailed);
  EXPECT_TRUE(modules.empty());
}

TEST(ModuleTableTest, MapsLinesGiveImagesFromTheirFirstByte) {
  std::vector<MappedImage> images = parse_process_maps(
      "55d0c0000000-55d0c0001000 r--p 00000000 08:01 1234 /usr/bin/prog name\n"
      "55d0c0001000-55d0c0005000 r-xp 00001000 08:01 1234 /usr/bin/prog name\n"
      "7f0000000000-7f0000001000 rw-p 00000000 00:00 0 \n"
      "7f0000002000-7f0000003000 r--p 00000000 fd:02 99 [vdso]\n"
      "garbage line\n"
      "7f0000004000-7f0000005000 r--p 00000000 fd:02 77 /lib/x.so (deleted)\n");
  // Six lines give two images: the first two lines are one file, and the mapping without a path,
  // [vdso] and the garbage line are dropped. [vdso] goes although it has an inode and offset 0.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].path, "/usr/bin/prog name");
  EXPECT_EQ(images[0].start, 0x55d0c0000000u);
  // map_end closes the first mapping, while end closes the last one that belongs to the image.
  EXPECT_EQ(images[0].map_end, 0x55d0c0001000u);
  EXPECT_EQ(images[0].end, 0x55d0c0005000u);
  EXPECT_EQ(images[0].inode, 1234u);
  // The blank and the "(deleted)" mark stay part of the path.
  EXPECT_EQ(images[1].path, "/lib/x.so (deleted)");
}

// A linker that packs the segments into the file's first pages (mold) has
// every segment mapped from offset 0, each right behind the one before:
// one image, from its first mapping, not one an executable segment late.
// The same file mapped again apart from it (a second load) is an image of
// its own.
TEST(ModuleTableTest, SegmentsMappedFromOffsetZeroOneBehindTheOtherAreOneImage) {
  std::vector<MappedImage> images = parse_process_maps(
      "563bbfca7000-563bbfca8000 r--p 00000000 fe:00 10 /tmp/pz\n"
      "563bbfca8000-563bbfca9000 r-xp 00000000 fe:00 10 /tmp/pz\n"
      "563bbfca9000-563bbfcaa000 r--p 00000000 fe:00 10 /tmp/pz\n"
      "563bbfcaa000-563bbfcab000 rw-p 00000000 fe:00 10 /tmp/pz\n"
      "7f0000000000-7f0000001000 r--p 00000000 fe:00 10 /tmp/pz\n");
  // Each of the first four mappings starts where the one before ends. The fifth has the same path
  // and inode but does not start at 0x563bbfcab000, so it opens a second image.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].start, 0x563bbfca7000u);
  EXPECT_EQ(images[0].map_end, 0x563bbfca8000u);
  EXPECT_EQ(images[0].end, 0x563bbfcab000u);
  EXPECT_EQ(images[1].start, 0x7f0000000000u);
}

}  // namespace
}  // namespace faultreport
