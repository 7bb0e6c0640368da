// The test writer's files, read back by a decoder written on its own in
// Python: what the engine's tests feed the reader is the format, not the
// reader's own idea of it.
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "debugger/engine/tests/debug_info_fixture.h"

namespace debugengine::testing {
namespace {

// Runs qdi_decode.py, found beside this source file through __FILE__, and returns what it prints.
// The command sends standard error to the same pipe, so a decoder's complaint or traceback becomes
// part of the text the tests compare.
std::string decoded(const std::string& path) {
  std::string script = (std::filesystem::path(__FILE__).parent_path() / "qdi_decode.py").string();
  std::string command = "python3 '" + script + "' '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // A failed popen is returned as text too, so the caller's comparison fails and shows it.
  if (pipe == nullptr) return "cannot run python3";
  std::string out;
  // The loop appends the count fread returned, so a short last block adds only its own bytes and a
  // count of 0 ends the loop.
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// What the decoder should print for a unit description.
std::string expected(const qdi::Unit& unit, size_t areas) {
  std::ostringstream out;
  // The language is stored padded, as in "C-LANGUAGE ", and printed without its trailing blanks.
  std::string language = unit.language;
  while (!language.empty() && language.back() == ' ') language.pop_back();
  char format[8];
  std::snprintf(format, sizeof format, "0x%02x", unit.format_kind);
  out << "unit " << unit.major << "." << unit.minor << " " << format << " " << language << " areas=" << areas
      << "\n";
  // Fixed entries count as 0 when a program has no named ones, because they are not read in that
  // case. Absent call points count as 0 as well.
  for (const qdi::Program& p : unit.programs)
    out << "program kind=" << int(p.record_kind) << " depth=" << int(p.depth) << " id=" << p.id
        << " name=" << p.name << " named=" << p.named.size() << " fixed=" << (p.named.empty() ? 0 : p.fixed.size())
        << " exits=" << p.exits.size() << " calls=" << (p.calls ? p.calls->points.size() : 0) << "\n";
  for (const qdi::Section& s : unit.sections) {
    out << "section " << s.kind;
    for (const qdi::Record& r : s.records) {
      switch (r.type) {
        case qdi::Record::kStatement: out << " D" << r.statement.kind << "@" << r.statement.line; break;
        case qdi::Record::kStart: out << " S" << r.program; break;
        case qdi::Record::kEnd: out << " E" << r.program; break;
        case qdi::Record::kControl: out << " C" << int(r.control_class); break;
        // A data record may carry a second byte form for old units. The 16 and 8 byte record of
        // the old unit below prints as R8; without an old form the current bytes are counted.
        case qdi::Record::kData: out << " R" << (unit.old_form() && !r.old.empty() ? r.old : r.current).size(); break;
      }
    }
    out << "\n";
  }
  return out.str();
}

class DebugInfoDecoderTest : public DebugInfoTest {};

TEST_F(DebugInfoDecoderTest, GeneratedFilesDecodeIndependently) {
  qdi::Program inner;
  inner.id = 2;
  inner.name = "INNER";
  inner.named = {{1, 1, 0x10, 0x10, 8, "E1"}};
  inner.fixed = {{1, 0x20, 0x28}};
  inner.exits = {{0x30, 0x38, 0x34, 1, 1}};
  inner.calls = qdi::CallPoints{0x10, 0x40, 1, 2, {{1, 0x12}, {2, 0x30}}};
  qdi::Unit current = simple_unit("FIRST", {inner});
  current.major = 30;
  current.sections[0].records.insert(current.sections[0].records.begin() + 2, qdi::marker(5));
  // The 16 at byte 2 is the record's own length. The final true puts the section into a new area,
  // which makes this unit's count 3 where a plain one has 2.
  current.sections.push_back({7, {qdi::start(2), qdi::data(std::vector<uint8_t>{0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                                                                                0, 0, 0, 0, 0, 0}),
                                  qdi::end(2)},
                              true});
  qdi::Unit old = simple_unit("OLDONE", {inner});
  old.major = 10;
  old.minor = 3;
  old.format_kind = 0x20;
  // An old exit range ends at its last byte, so 0x37 here covers the same code as the 0x38 above.
  old.programs[1].exits = {{0x30, 0x37, 0, 1, 0}};
  old.sections.push_back({6, {qdi::start(1), qdi::data({16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                                       {8, 0, 0, 0, 0, 0, 0, 0}),
                              qdi::end(1)}});
  qdi::Unit c_unit = simple_unit("CPROG");
  c_unit.language = "C-LANGUAGE ";
  c_unit.major = 30;
  qdi::Unit newest = simple_unit("NEWEST", {inner});
  newest.format_kind = 0x30;
  newest.major = 100;

  struct row {
    std::vector<qdi::Unit> units;
    std::vector<size_t> areas;
  } rows[] = {{{current}, {3}}, {{old}, {1}}, {{newest}, {2}}, {{c_unit, current}, {2, 3}}};
  for (const row& r : rows) {
    std::string path = write("PROG.qdi", qdi::file_bytes(r.units));
    std::string want;
    // The two lists run in parallel: areas[i] is the area count expected for units[i].
    for (size_t i = 0; i < r.units.size(); ++i) want += expected(r.units[i], r.areas[i]);
    EXPECT_EQ(decoded(path), want);
    // The reader agrees: every unit is kept (the units of a file share the
    // version of its first header).
    set_dirs({dir()});
    load("PROG");
    EXPECT_EQ(units(), r.units.size());
    EXPECT_THAT(dialogue::messages, ::testing::IsEmpty());
  }
}

TEST_F(DebugInfoDecoderTest, TheDecoderRefusesWhatTheReaderRefuses) {
  std::vector<uint8_t> bytes = qdi::unit_bytes(simple_unit());
  // The last four bytes of a unit are its area count; 5462 is one more than the reader accepts.
  qdi::put32(bytes, bytes.size() - 4, 5462);
  EXPECT_THAT(decoded(write("PROG.qdi", bytes)), ::testing::HasSubstr("damaged: area count 5462"));
}

}  // namespace
}  // namespace debugengine::testing
