// Writes debug information files (".qdi") for tests from a description of
// translation units: their programs with entries, exit ranges and call
// points, and their sections with program switches, statements and data
// records. Version 10.3 units come out in the old form (16-bit record
// lengths, one area); every other version in the current form, with the
// unit header and program records in area 0 and the sections in area 1 and
// later (a section may start a new area). Files hold the units in the order
// given, each followed by its trailer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support::qdi {

struct Statement {
  uint16_t kind = 301;
  uint32_t line = 1;
  int16_t column = 8;
  bool continuation = false;
  uint32_t file_line = 0;
  uint16_t code_offset = 0;
  uint16_t identifier = 0;
  int16_t file = 0;
  int16_t extent = 0;
  uint8_t attributes = 0;  // byte 0 bits 2-6 besides the continuation bit (6 included text, 4 no stop point)
};

// One record of a section.
struct Record {
  enum Type { kStatement, kStart, kEnd, kControl, kData } type = kStatement;
  Statement statement{};
  int16_t program = 0;          // kStart, kEnd
  uint8_t control_class = 0;    // kControl
  std::vector<uint8_t> current; // kData: the bytes in the current form
  std::vector<uint8_t> old;     // kData: the bytes in the old form (current when empty)
};
Record statement(uint16_t kind, uint32_t line, int16_t column = 8, bool continuation = false);
Record start(int16_t program);
Record end(int16_t program);
Record marker(uint8_t control_class);
Record data(std::vector<uint8_t> current, std::vector<uint8_t> old = {});
// A paragraph or section name record (section 4) naming statement `stmt`;
// `flags` is its byte 0 (0x40 name flag, 0x20 a section, 0x10 grouped).
Record label(const std::string& text, uint32_t stmt, uint8_t flags);

struct Section {
  uint16_t kind;
  std::vector<Record> records;
  bool new_area = false;  // current form: the section starts the next area
};

struct NamedEntry {
  int16_t section = 1, entry_section = 1;
  uint32_t first = 0, entry_point = 0;
  int16_t code_length = 0;
  std::string name;
};
struct FixedEntry {
  int16_t section = 1;
  uint32_t first = 0, end = 0;  // end exclusive
};
struct ExitRange {
  uint32_t first = 0, end = 0, exit = 0;  // before 30.1 `end` is written as the last offset
  int16_t section = 1, exit_section = 1;
};
struct CallPoint {
  int16_t section = 1;
  uint32_t offset = 0;
};
struct CallPoints {
  uint32_t first = 0, end = 0;
  uint16_t first_section = 1, last_section = 1;
  std::vector<CallPoint> points;
};

struct Program {
  uint8_t record_kind = 1;
  int8_t depth = 1;
  int16_t id = 1;
  std::string name;
  uint8_t flags = 0;       // bit 7 recursive, bit 6 name flag
  uint8_t charset = 0;     // bits 0-3 class, bit 7 variant
  uint8_t attributes = 0;  // bit 7 attr_c, bit 6 attr_d
  uint8_t attr_e = 0;
  uint8_t state = 0;       // bit 4 not debuggable, bit 2 national data
  uint8_t national = 0;    // bits 3-5 group, bits 6-7 form
  std::vector<NamedEntry> named;
  std::vector<FixedEntry> fixed;
  std::vector<ExitRange> exits;
  std::optional<CallPoints> calls;
  // Code sections of the program's section list (current form only): its
  // number and program-section name, written as kind 2 entries.
  std::vector<std::pair<int16_t, std::string>> code_sections;
  // Further entries of the section list after the code sections, of any
  // kind: named kinds (1-3, 11-14) get the name, kinds 4 and 10 the value.
  struct TableEntry {
    uint16_t kind;
    int16_t number;
    std::string name;
    uint32_t value = 0;
  };
  std::vector<TableEntry> table_entries;
  // A class's parent class names (current form only).
  std::vector<std::string> parent_classes;
};

struct Unit {
  std::string language = "QRVAN85    ";
  uint8_t format_kind = 0x20;
  uint16_t major = 20, minor = 1;
  std::string option_text = "OPTIONS";
  std::string second_text;
  std::string address_descriptor = "PROG .rodata";
  uint32_t option_copy_offset = 0;
  std::vector<Program> programs;
  std::vector<Section> sections;

  bool old_form() const { return major == 10 && minor == 3; }
};

// The program record of a unit's compilation unit (record kind 11, ID 1,
// depth 0): the record the unit's root takes over.
Program compilation_unit(const std::string& name);

// The unit's areas, in order.
std::vector<std::vector<uint8_t>> unit_areas(const Unit& unit);
// The unit's areas and its trailer.
std::vector<uint8_t> unit_bytes(const Unit& unit);
std::vector<uint8_t> file_bytes(const std::vector<Unit>& units);
// Areas and trailer of a unit given as its areas.
std::vector<uint8_t> with_trailer(const std::vector<std::vector<uint8_t>>& areas);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

// Little-endian pieces for data records.
void put16(std::vector<uint8_t>& out, size_t at, uint16_t value);
void put32(std::vector<uint8_t>& out, size_t at, uint32_t value);

}  // namespace testing_support::qdi
