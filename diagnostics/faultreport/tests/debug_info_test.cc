// The COBOL debug information of the report: the files found through the
// failed process's folders and the module folder, what the reader keeps of
// them and the notices it leaves, the check bytes against a running
// program, and the source lines of COBOL positions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/debuginfo/debug_modules.h"
#include "diagnostics/faultreport/debuginfo/engine_session.h"
#include "diagnostics/faultreport/debuginfo/item_address.h"
#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/stack/call_stack.h"
#include "diagnostics/faultreport/stack/failure_position.h"
#include "diagnostics/faultreport/stack/source_position.h"
#include "diagnostics/faultreport/tests/attach_fixture.h"
#include "diagnostics/faultreport/tests/report_fixture.h"
#include "platform/os/debuggee/debuggee_threads.h"
#include "platform/os/files/file.h"
#include "testing/qdi_writer.h"

namespace faultreport {
namespace {

namespace de = debugengine;
namespace qdi = testing_support::qdi;

using qdi::compilation_unit;

// The smallest unit the reader accepts here: one compilation unit and one section of kind 1 whose
// single statement stands between the start and end marks of program 1. Tests change a copy's
// version, kind or program record before writing it, so each file differs from a readable one in a
// single respect.
qdi::Unit simple_unit(const std::string& name) {
  qdi::Unit unit;
  unit.programs = {compilation_unit(name)};
  unit.address_descriptor = name + ".rodata";
  unit.sections.push_back({1, {qdi::start(1), qdi::statement(301, 10), qdi::end(1)}});
  return unit;
}

// Counts by searching again one character after each hit, so overlapping hits count too: "aa" is
// found twice in "aaa". The part must not be empty, as an empty one is found at every position.
size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Opens the report before each test and reads its title away, so the first notices() of a test
// starts with the test's own text. Debug information read by one test is released at the end,
// before the next one builds its files.
class DebugInfoTest : public testing::ReportFixture {
 protected:
  DebugInfoTest() {
    open_report();
    notices();  // the title
  }
  ~DebugInfoTest() override {
    close_report();
    release_debug_info();
  }
  // Creates the folder with all its parents and returns its full path. Calling it again for an
  // existing folder does no harm, which tests use to name a folder and put a file into it in one
  // line.
  std::string folder(const std::string& name) {
    std::filesystem::create_directories(dir_.file(name));
    return dir_.file(name);
  }
  void put(const std::string& folder, const std::string& file, const std::vector<uint8_t>& bytes) {
    qdi::write_file(folder + "/" + file, bytes);
  }
  // The names of the units read for the object, and the report's lines
  // since the last call.
  std::vector<std::string> load(const std::string& module_folder, const std::string& object) {
    // The names are copied out of each tree before it is freed, as they would dangle afterwards. A
    // name is a counted run of bytes, so its length is passed along. The units keep the order in
    // which the reader returns them.
    std::vector<std::string> names;
    for (de::prg_node* root : rpt_dbi_load(module_folder, object)) {
      names.emplace_back(de::name_bytes(root->name), root->name->length);
      run_engine([&] { de::dbi_free_unit(root); });
    }
    return names;
  }
  // The report text keeps growing, so seen_ remembers how much of it was handed out and each call
  // returns what was added since. A call whose result is ignored therefore serves to skip text
  // that the next comparison must not contain.
  std::string notices() {
    std::string all(take_report());
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }
  size_t seen_ = 0;
};

// Builds every folder and file first and then runs the rows over them. Each row gives a search
// list, a module folder and an object name, and expects the exact units and the exact notice text,
// so an extra notice fails a row just as a missing one does.
TEST_F(DebugInfoTest, FilesAreSearchedAndReadWithTheirNotices) {
  const std::string listed = folder("listed"), module = folder("module"), other = folder("other");
  put(listed, "PROG1.qdi", qdi::file_bytes({simple_unit("PROG1")}));
  put(module, "PROG1.qdi", {1, 2, 3});  // never read: the listed folder has the file
  // Object A.B.OBJ must lead to this file: only the last extension is replaced. Cutting the name
  // at its first period would search for A.qdi and find nothing.
  put(module, "A.B.qdi", qdi::file_bytes({simple_unit("AB")}));
  put(other, "PROG1.qdi", qdi::file_bytes({simple_unit("OTHER")}));
  const std::string plain_file = dir_.file("plain");
  qdi::write_file(plain_file, {0});
  // Opening a FIFO for reading blocks until a writer comes, and none comes here. A search that
  // opened it like a plain file would hang the test instead of going on to the next folder.
  ASSERT_EQ(mkfifo((folder("fifo") + "/PROG1.qdi").c_str(), 0600), 0);
  // A file another program holds without letting anyone read it.
  put(folder("locked"), "PROG1.qdi", qdi::file_bytes({simple_unit("LOCKED")}));
  // The handle has to stay open through all the rows: with it closed, the locked file could be
  // read and its row would yield LOCKED instead of OTHER.
  platform::os::FileHandle lock = platform::os::file_open(dir_.file("locked") + "/PROG1.qdi", platform::os::kAccessRead,
                                                          platform::os::kShareNone,
                                                          platform::os::Disposition::kOpenExisting);
  ASSERT_NE(lock, platform::os::kInvalidFile);
  // Makes a folder that bears the name of the wanted file, so a check for the mere existence of
  // the path would take it for a hit.
  folder("directory/PROG1.qdi");

  qdi::Unit old_form = simple_unit("OLD");
  old_form.major = 10;
  old_form.minor = 3;
  qdi::Unit kind_30 = simple_unit("V60");
  kind_30.format_kind = 0x30;
  kind_30.major = 60;
  qdi::Unit kind_20_50 = simple_unit("V50");
  kind_20_50.major = 50;
  // The area count sits in the last four bytes of the file, so overwriting them changes nothing
  // else. The file is otherwise readable, and the refusal expected below comes from the number
  // 6000 alone.
  std::vector<uint8_t> too_many_areas = qdi::file_bytes({simple_unit("MANY")});
  qdi::put32(too_many_areas, too_many_areas.size() - 4, 6000);
  // The record kind 27 makes this unit fail while the units before and after it stay readable. The
  // THREE.OBJ row thereby checks that one bad unit costs neither of its neighbours. It also fixes
  // the order of the result, the last unit of the file first.
  qdi::Unit refused = simple_unit("SECOND");
  refused.programs[0].record_kind = 27;
  put(folder("versions"), "OLD.qdi", qdi::file_bytes({old_form}));
  put(dir_.file("versions"), "V20.qdi", qdi::file_bytes({simple_unit("V20")}));
  put(dir_.file("versions"), "V60.qdi", qdi::file_bytes({kind_30}));
  put(dir_.file("versions"), "V50.qdi", qdi::file_bytes({kind_20_50}));
  put(dir_.file("versions"), "MANY.qdi", too_many_areas);
  put(dir_.file("versions"), "SHORT.qdi", {'M', 'O', 'R', 'V', 'E', 'L', ' ', ' ', 0x20});
  put(dir_.file("versions"), "THREE.qdi",
      qdi::file_bytes({simple_unit("FIRST"), refused, simple_unit("THIRD")}));
  // A refused unit whose own name ends in a parenthesis, without the failing
  // program's name behind it.
  qdi::Unit refused_odd = simple_unit("ODD)");
  refused_odd.programs[0].record_kind = 27;
  put(dir_.file("versions"), "PAREN.qdi", qdi::file_bytes({simple_unit("FIRST"), refused_odd}));
  // A folder whose joined path does not fit 1,040 characters.
  std::string deep = dir_.file("deep");
  while (deep.size() < 1030) deep += "/" + std::string(std::min<size_t>(200, 1035 - deep.size()), 'd');
  // Components stay at 200 characters or less because Linux limits a file name to 255 bytes. From
  // a start of 20 characters the loop gives 221, 422, 623, 824, 1025 and then 1036. "/PROG1.qdi"
  // adds ten, for 1046 in all. The folder itself is far below the system's own path limit, so the
  // file really exists and only the search's limit can hide it.
  std::filesystem::create_directories(deep);
  put(deep, "PROG1.qdi", qdi::file_bytes({simple_unit("DEEP")}));

  // Both texts stop at the opening quote, and the rows add the file name and the ending. The two
  // blanks after "while" belong to the expected text, which is compared character by character.
  const std::string reading = " [Outputting the language image information for this program failed because an "
                              "error occurred while  reading the debugging information file '";
  const std::string format = " [Outputting the language image information for this program failed because the "
                             "format of the debugging information file '";
  // The units are listed in the order returned, and an empty list means that nothing was loaded.
  // Rows whose first folder fails have a second one holding OTHER, which shows that the search
  // went on after the notice.
  struct row {
    const char* name;
    std::vector<std::string> folders;
    std::string module_folder;
    std::string object;
    std::vector<std::string> units;
    std::string notices;
  } rows[] = {
      {"a folder, its extension and the module folder after the list", {listed}, module, "C:\\obj\\PROG1.OBJ",
       {"PROG1"}, ""},
      {"a name without a period", {listed}, "", "PROG1", {"PROG1"}, ""},
      {"a name with two periods, from the module folder", {listed}, module, "A.B.OBJ", {"AB"}, ""},
      {"a missing folder, then the files' folder", {dir_.file("missing"), other}, "", "PROG1.OBJ", {"OTHER"},
       " [Could not find the folder name " + dir_.file("missing") + ".]\r\n"},
      {"a file where a folder is named", {plain_file, other}, "", "PROG1.OBJ", {"OTHER"},
       " [The specified folder " + plain_file + " is not a valid folder.]\r\n"},
      {"a FIFO under the file's name is no file that opens", {dir_.file("fifo"), other}, "", "PROG1.OBJ",
       {"OTHER"},
       " [Outputting the language image information for this program failed because an error occurred while  "
       "opening the debugging information file 'PROG1.qdi'.]\r\n"},
      {"a locked file", {dir_.file("locked"), other}, "", "PROG1.OBJ", {"OTHER"},
       " [Outputting the language image information for this program failed because an error occurred while  "
       "opening the debugging information file 'PROG1.qdi'.]\r\n"},
      {"so is a folder", {dir_.file("directory"), other}, "", "PROG1.OBJ", {"OTHER"},
       " [Outputting the language image information for this program failed because an error occurred while  "
       "opening the debugging information file 'PROG1.qdi'.]\r\n"},
      {"a path too long counts as not found", {deep, other}, "", "PROG1.OBJ", {"OTHER"}, ""},
      {"nowhere", {other}, module, "NONE.OBJ", {}, ""},
      {"version 10.3 is read and converted", {dir_.file("versions")}, "", "OLD.OBJ", {"OLD"}, ""},
      {"version 20.1", {dir_.file("versions")}, "", "V20.OBJ", {"V20"}, ""},
      {"kind 0x30 with 60.1", {dir_.file("versions")}, "", "V60.OBJ", {}, format + "V60.qdi' is invalid.]\r\n"},
      {"kind 0x20 with 50.1", {dir_.file("versions")}, "", "V50.OBJ", {}, format + "V50.qdi' is invalid.]\r\n"},
      {"6000 areas", {dir_.file("versions")}, "", "MANY.OBJ", {}, reading + "MANY.qdi'.]\r\n"},
      {"a short header", {dir_.file("versions")}, "", "SHORT.OBJ", {}, reading + "SHORT.qdi'.]\r\n"},
      {"the second of three units cannot be parsed", {dir_.file("versions")}, "", "THREE.OBJ", {"THIRD", "FIRST"},
       " [Outputting the language image information for this program failed because the information on program "
       "'SECOND' in the debugging information file 'THREE.qdi' contains an error.]\r\n"},
      {"a refused unit named with a closing parenthesis", {dir_.file("versions")}, "", "PAREN.OBJ", {"FIRST"},
       " [Outputting the language image information for this program failed because the information on program "
       "'ODD)' in the debugging information file 'PAREN.qdi' contains an error.]\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    state_.debug_info_folders = r.folders;
    // The load has to come before notices(), which returns what was written since the previous
    // row. Swapped, each row would be compared with the notices of the row before it.
    EXPECT_EQ(load(r.module_folder, r.object), r.units);
    EXPECT_EQ(notices(), r.notices);
  }
  platform::os::file_close(lock);
  // A missing folder is noted once for every file searched.
  state_.debug_info_folders = {dir_.file("missing"), other};
  load("", "PROG1.OBJ");
  load("", "PROG2.OBJ");
  // Neither load above was followed by a notices() call, so this one text covers both searches:
  // one missing folder times two files gives two.
  EXPECT_EQ(count_of(notices(), "Could not find the folder name"), 2u);
}

// Writes one unit twice, with the same attribute bytes but another version, and compares the flags
// on the loaded root. Optimization, code set and sequence numbers must survive in both forms,
// while the bits in state and charset count for the newer one alone.
TEST_F(DebugInfoTest, ProgramAttributesOfBothForms) {
  qdi::Unit unit = simple_unit("ATTR");
  qdi::Program& program = unit.programs[0];
  program.attributes = 0x80;  // optimized
  // Two bits in one byte that end up in separate fields: 0x01 sets attr_e of the node and 0x02 its
  // sequence_numbers. Each field is compared with 1, so a reader that passed the masked value 2
  // through would fail.
  program.attr_e = 0x03;      // the maker's code set, sequence numbers
  program.state = 0x44;       // multithread, national data
  program.charset = 0x01;     // Unicode
  const std::string versions = folder("attributes");
  put(versions, "ATTR.qdi", qdi::file_bytes({unit}));
  // The first file is already on disk, so these two assignments affect the second one only.
  unit.major = 10;
  unit.minor = 3;
  put(versions, "OLD.qdi", qdi::file_bytes({unit}));
  state_.debug_info_folders = {versions};
  struct row {
    const char* object;
    bool unicode, multithread;
  } rows[] = {{"ATTR.OBJ", true, true}, {"OLD.OBJ", false, false}};  // 10.3 is never multithread nor Unicode
  for (const row& r : rows) {
    SCOPED_TRACE(r.object);
    std::vector<de::prg_node*> units = rpt_dbi_load("", r.object);
    ASSERT_EQ(units.size(), 1u);
    const de::prg_node* root = units[0];
    EXPECT_EQ(root->attr_c, 1);
    EXPECT_EQ(root->attr_e, 1);
    EXPECT_EQ(root->sequence_numbers, 1);
    EXPECT_EQ(root->national_form, r.unicode ? 1 : 0);
    EXPECT_EQ(root->multithread, r.multithread ? 1 : 0);
    run_engine([&] { de::dbi_free_unit(units[0]); });
  }
}

// The program HELLO of attach_target: entry code at 0-7, statements at
// 8-39, exit code at 40-47 of its code area. Statements (numbered from the
// begin switches 1 and 2): 3 line 119 at 8; 4 and 5 both on line 120, at 12
// and 16; 6 an inclusion on line 310 of COPYA.cbl, 7 an inclusion on its
// line 40 of COPYB.cbl, 8 the statement on line 12 of COPYB.cbl at 24.
qdi::Record line_statement(uint16_t kind, uint32_t line, uint16_t offset, int16_t file = 0, uint8_t attributes = 0,
                           int16_t extent = 0) {
  qdi::Record r = qdi::statement(kind, line);
  r.statement.file_line = line;
  r.statement.code_offset = offset;
  r.statement.identifier = static_cast<uint16_t>(line);
  r.statement.file = file;
  r.statement.attributes = attributes;
  r.statement.extent = extent;
  return r;
}

// The second statement of its line continues it.
qdi::Record second_on_line(qdi::Record r) {
  // The mark makes the reader count the statement as the next one on its line, so the statement at
  // offset 16 is reported as 120.2 while the one at 12 stays 120.
  r.statement.continuation = true;
  return r;
}

qdi::Record source_file(uint32_t number, const std::string& name) {
  // A record has 20 fixed bytes and then the name, padded with zeros to a multiple of four.
  // "COPYA.cbl" has 9 characters, takes 12 bytes and makes a record of 32. The record's whole size
  // goes to offset 8 and the unpadded name length to offset 10, so the padding is not read as part
  // of the name.
  std::vector<uint8_t> bytes(20 + (name.size() + 3) / 4 * 4, 0);
  qdi::put32(bytes, 4, number);
  qdi::put16(bytes, 8, static_cast<uint16_t>(bytes.size()));
  qdi::put16(bytes, 10, static_cast<uint16_t>(name.size()));
  std::copy(name.begin(), name.end(), bytes.begin() + 20);
  return qdi::data(bytes);
}

// The attributes go to the program HELLO, not to the compilation unit around it. The offsets must
// agree with the code layout described above, because the attached tests look up real addresses of
// the running program in these tables.
qdi::Unit hello_unit(uint8_t attributes = 0, uint8_t attr_e = 0) {
  constexpr uint8_t kIncluded = 0x40, kNoStop = 0x10;
  qdi::Unit unit;
  qdi::Program cu = compilation_unit("HELLO");
  // Ties section number 1 to the symbol HELLO.text. All code offsets in this unit count from
  // there, and the lookups by range below pass the same number 1.
  cu.code_sections = {{1, "HELLO.text"}};
  qdi::Program hello;
  hello.id = 2;
  hello.name = "HELLO";
  hello.attributes = attributes;
  hello.attr_e = attr_e;
  hello.named = {{1, 1, 0, 0, 8, "HELLO"}};
  // The exit code is the range from 40 up to, but not including, 48. An offset of 44 is therefore
  // reported as IN EXIT-CODE instead of being given to the last statement.
  hello.exits = {{40, 48, 40}};
  hello.calls = qdi::CallPoints{8, 40, 1, 1, {{1, 16}}};
  unit.programs = {cu, hello};
  // These 16 characters must equal the literals in attach_target's HELLO.rodata. If either side
  // changes alone, the file no longer matches the running program and the positions lose their
  // source lines.
  unit.option_text = "HELLO LITERALS..";
  unit.address_descriptor = "HELLO.rodata";
  // The records of HELLO lie between its own marks, inside those of the compilation unit. The two
  // inclusions share offset 20, so offsets alone cannot order them and their sequence in the list
  // matters: COPYA first, then COPYB within it.
  unit.sections.push_back({1,
                           {qdi::start(1), qdi::start(2), line_statement(301, 119, 8),
                            line_statement(301, 120, 12, 0, 0, 3), second_on_line(line_statement(339, 120, 16)),
                            line_statement(120, 310, 20, 1, kNoStop), line_statement(250, 40, 20, 2, kNoStop | kIncluded),
                            line_statement(339, 12, 24, 2, kNoStop | kIncluded),
                            line_statement(1003, 12, 28, 2, kNoStop | kIncluded), line_statement(1003, 12, 28, 1, kNoStop),
                            qdi::end(2), qdi::end(1)}});
  std::vector<uint8_t> segment(16, 0);
  qdi::put16(segment, 2, 1);
  qdi::put32(segment, 4, 3);
  unit.sections.push_back({2, {qdi::data(segment)}});
  // The numbers 0, 1 and 2 are what line_statement's file argument refers to. The names carry a
  // backslash path, no path and a slash path, yet the expected reports show the bare file name for
  // all three.
  unit.sections.push_back(
      {10, {source_file(0, "C:\\src\\MAIN.cbl"), source_file(1, "COPYA.cbl"), source_file(2, "/src/COPYB.cbl")}});
  return unit;
}

// Loads one program under three attribute settings and turns code offsets into report lines
// without a running process. The settings decide the form of the line: plain, marked with
// (NUMBER), or, for optimized code, without the line numbers of the inclusions.
TEST_F(DebugInfoTest, SourceLinesByProgramAttributes) {
  const std::string units = folder("units");
  put(units, "PLAIN.qdi", qdi::file_bytes({hello_unit()}));
  put(units, "NUMBERS.qdi", qdi::file_bytes({hello_unit(0x80, 0x02)}));
  put(units, "OPTIMIZED.qdi", qdi::file_bytes({hello_unit(0x80)}));
  state_.debug_info_folders = {units};
  const std::string prefix = "  External Program/Class : HELLO\r\n  Source File : ";
  struct row {
    const char* object;
    uint32_t offset;
    std::string lines;
  } rows[] = {
      {"PLAIN.OBJ", 8, prefix + "MAIN.cbl\r\n  Source Line : 119\r\n"},
      {"PLAIN.OBJ", 13, prefix + "MAIN.cbl\r\n  Source Line : 120\r\n"},
      {"PLAIN.OBJ", 17, prefix + "MAIN.cbl\r\n  Source Line : 120.2\r\n"},
      {"PLAIN.OBJ", 24,
       prefix + "COPYB.cbl <- COPYA.cbl <- MAIN.cbl\r\n  Source Line : 12 <- 40 <- 310\r\n"},
      {"PLAIN.OBJ", 2, prefix + "MAIN.cbl\r\n  Source Line : IN ENTRY-CODE\r\n"},
      {"PLAIN.OBJ", 44, prefix + "MAIN.cbl\r\n  Source Line : IN EXIT-CODE\r\n"},
      {"NUMBERS.OBJ", 8, prefix + "MAIN.cbl\r\n  Source Line : 119(NUMBER)\r\n"},
      {"NUMBERS.OBJ", 12, prefix + "MAIN.cbl\r\n  Source Line : 120-123(NUMBER)\r\n"},
      {"OPTIMIZED.OBJ", 8, prefix + "MAIN.cbl\r\n  Source Line : 119\r\n"},
      {"OPTIMIZED.OBJ", 24, prefix + "COPYB.cbl <- MAIN.cbl\r\n  Source Line : 12\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.object) + " " + std::to_string(r.offset));
    std::vector<de::prg_node*> loaded = rpt_dbi_load("", r.object);
    ASSERT_EQ(loaded.size(), 1u);
    // The root is the compilation unit; HELLO, the program that the lookup by range must return,
    // is its first child.
    de::prg_node* program = loaded[0]->first_child;
    ASSERT_NE(program, nullptr);
    notices();
    // An ASSERT in this lambda leaves the lambda, not the test. The comparison of the notices and
    // the release of the unit below still run, so a failed lookup also shows up as missing lines.
    run_engine([&] {
      int16_t kind = -1;
      de::prg_node* found = nullptr;
      ASSERT_EQ(de::prg_find_in_ranges(loaded[0], 1, r.offset, &found, &kind), 1);
      EXPECT_EQ(found, program);
      // Kind 0 stands for statement code, any other value for entry or exit code, which has no
      // statement to look up. Going on to statement_at_offset for offset 2 or 44 would ask for a
      // line that does not exist.
      if (kind != 0) {
        write_program_lines(build_code_position(found, static_cast<uint16_t>(kind)));
        return;
      }
      de::stmt_pos statement{};
      ASSERT_EQ(statement_at_offset(found, 1, r.offset, statement), 0);
      write_program_lines(build_source_position(found, statement));
      // The statement position is released after its lines are written, and inside the engine run
      // like the calls that filled it.
      de::svc_free_position(&statement);
    });
    EXPECT_EQ(notices(), r.lines);
    run_engine([&] { de::dbi_free_unit(loaded[0]); });
  }
}

// attach_target's HELLO program, attached: its literals "HELLO LITERALS.."
// are the check bytes.
class AttachedDebugInfoTest : public DebugInfoTest {
 protected:
  // A constructor cannot use ASSERT, so a failed attach is only recorded here and handle_ may stay
  // null. Each test of this fixture therefore begins by asserting the handle, before the helpers
  // below dereference it.
  AttachedDebugInfoTest() : child_({"hold"}) {
    uint32_t pid = child_.ready();
    int32_t detail = 0;
    EXPECT_EQ(attach_process(pid, -1, nullptr, handle_, detail), 0) << detail;
  }
  // This body runs before child_ is destroyed and before the base class closes the report, so the
  // process is released while its child object and the report still exist.
  ~AttachedDebugInfoTest() override {
    if (handle_ != nullptr) release_process(handle_);
  }
  // The position of HELLO's code area at `offset`.
  AddressDescriptor hello_code(uint64_t offset) {
    // Goes from symbol to address and back: the name and offset are resolved first, then a fresh
    // descriptor holding nothing but the address is described. The tests thereby pass on what the
    // report itself would know about an address found in a register or on the stack.
    AddressDescriptor where;
    where.module_name = "attach_target";
    where.module_folder = std::filesystem::path(ATTACH_TARGET).parent_path().string() + "/";
    where.cobol_symbol = "HELLO";
    where.section_type = kSectionCode;
    int32_t detail = 0;
    EXPECT_EQ(resolve_address(handle_->modules, where, offset, detail), 0);
    AddressDescriptor described;
    described.address = where.address;
    EXPECT_EQ(describe_process_address(*handle_, described), 0);
    return described;
  }
  // The start of HELLO's data area.
  AddressDescriptor hello_data() {
    // Returns the descriptor as resolved, without describing the address again as hello_code does.
    // Callers check the address for zero before they write to the process there.
    AddressDescriptor data;
    data.module_name = "attach_target";
    data.module_folder = hello_code(0).module_folder;
    data.cobol_symbol = "HELLO";
    data.section_type = kSectionData;
    int32_t detail = 0;
    EXPECT_EQ(resolve_address(handle_->modules, data, 0, detail), 0);
    return data;
  }
  testing::TargetChild child_;
  AttachHandle* handle_ = nullptr;
};

// Three files for the same program differ only in their check bytes. Equal bytes give source
// lines, different ones a notice, and bytes that cannot be read from the process give neither.
TEST_F(AttachedDebugInfoTest, TheCheckBytesDecideWhetherAPositionGetsItsSourceLines) {
  ASSERT_NE(handle_, nullptr);
  qdi::Unit other = hello_unit();
  // Same length as the real literals, with only the last two characters changed, so the comparison
  // has to cover the whole text to notice it.
  other.option_text = "HELLO LITERALS!!";
  qdi::Unit unreadable = hello_unit();
  unreadable.option_copy_offset = 100;  // past the literals' area
  put(folder("matching"), "HELLO.qdi", qdi::file_bytes({hello_unit(0, 0x01)}));
  put(folder("other"), "HELLO.qdi", qdi::file_bytes({other}));
  put(folder("unreadable"), "HELLO.qdi", qdi::file_bytes({unreadable}));
  const std::string module_lines = "  Module File : " + hello_code(0).module_folder + "attach_target\r\n";
  struct row {
    const char* folder;
    std::string tail;
  } rows[] = {
      {"matching",
       "  Symbol Relative Position : HELLO+00000011\r\n"
       "  Compilation Information : YMK, SINGLE THREAD, NOOPTIMIZE\r\n"
       "  External Program/Class : HELLO\r\n  Source File : MAIN.cbl\r\n  Source Line : 120.2\r\n"},
      {"other",
       " [Outputting the language image information for this program failed because the debugging information "
       "file 'HELLO.qdi' did not match the program.]\r\n"},
      {"unreadable", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.folder);
    // All three folders hold a file named HELLO.qdi for the same module. Without the release,
    // units read for the previous row could answer for this one.
    release_debug_info();
    state_.debug_info_folders = {dir_.file(r.folder)};
    AddressDescriptor where = hello_code(0x11);
    notices();
    write_position(where);
    std::string lines = notices();
    // A notice is written before the position, so the module line starts right behind it, at the
    // length of the notice. In the other rows, including the one with an empty tail, the module
    // line opens the text at 0.
    EXPECT_EQ(lines.find(module_lines), r.tail.rfind(" [", 0) == 0 ? r.tail.size() : 0u) << lines;
    EXPECT_NE(lines.find(r.tail), std::string::npos) << lines;
    // An empty tail is found in any text, so the check above proves nothing for the unreadable
    // row. The absence of "Source" is what tests it.
    if (r.tail.empty()) {
      EXPECT_EQ(lines.find("Source"), std::string::npos) << lines;
    }
  }
}

// HELLO with a nested program INNER (statement code 30-39, a statement at
// 32 on line 200) whose return item lies at the start of HELLO's data.
qdi::Unit nested_unit() {
  qdi::Unit unit = hello_unit();
  unit.programs[0].table_entries = {{11, 2, "HELLO.data"}};
  // HELLO's statement code is cut from 8-39 to 8-29, which leaves 30-39 to INNER. Overlapping
  // ranges would leave it open which program an address such as 0x21, that is 33, belongs to.
  unit.programs[1].calls = qdi::CallPoints{8, 30, 1, 1, {{1, 16}}};
  qdi::Program inner;
  inner.record_kind = 22;
  inner.depth = 2;
  inner.id = 3;
  inner.name = "INNER";
  inner.calls = qdi::CallPoints{30, 40, 1, 1, {{1, 32}}};
  unit.programs.push_back(inner);
  std::vector<qdi::Record>& statements = unit.sections[0].records;
  // The last two records are the end marks of HELLO and of the compilation unit. Inserting before
  // them puts INNER's block inside HELLO's, as its depth requires.
  statements.insert(statements.end() - 2, {qdi::start(3), line_statement(301, 200, 32), qdi::end(3)});
  std::vector<uint8_t> item(84, 0);
  qdi::put16(item, 8, 84);
  item[10] = 22;  // the item named like the nested program
  item[11] = 1;
  // Offset 38 holds where in the record the storage part begins, 68. The area number follows
  // there, and the offset within the area at 80 stays zero, which is the start of HELLO.data.
  qdi::put16(item, 38, 68);  // its storage: area 2 (HELLO.data), offset 0
  qdi::put16(item, 58, 5);
  std::copy_n("INNER", 5, item.begin() + 60);
  qdi::put16(item, 68, 2);
  unit.sections.push_back({3, {qdi::start(3), qdi::data(item), qdi::end(3)}});
  return unit;
}

// A data description record of HELLO's data at `offset`.
qdi::Record data_item(const std::string& name, uint8_t kind, uint32_t offset) {
  // The name starts at 60 and the storage part at 68, so a name may have at most 8 characters. A
  // longer one would have its ninth and tenth overwritten by the area number, and one above 24
  // would run past the 84 bytes.
  std::vector<uint8_t> item(84, 0);
  qdi::put16(item, 8, 84);
  item[10] = kind;
  item[11] = 1;
  qdi::put16(item, 38, 68);  // its storage: area 2 (HELLO.data)
  qdi::put16(item, 58, static_cast<uint16_t>(name.size()));
  std::copy(name.begin(), name.end(), item.begin() + 60);
  qdi::put16(item, 68, 2);
  qdi::put32(item, 80, offset);
  return qdi::data(item);
}

// HELLO's code range 8-15 performs 24-29 and keeps in two items the return
// into the first part (HELLO.data+8) and the return address of the call
// that started it (HELLO.data+16).
qdi::Unit diverging_unit(uint32_t first_item, uint32_t second_item) {
  qdi::Unit unit = hello_unit();
  unit.programs[0].table_entries = {{11, 2, "HELLO.data"}};
  // The two items follow each other directly, each 84 bytes long. The test that uses this unit
  // relies on it to derive the second item's reference from the first.
  unit.sections.push_back({3, {qdi::start(2), data_item("RET-A", 1, 8), data_item("RET-B", 1, 16), qdi::end(2)}});
  std::vector<uint8_t> range(40, 0);
  qdi::put16(range, 2, 40);
  qdi::put16(range, 4, 1);
  // Each part is a start, an end that no longer belongs to it, and the reference of its item: 8 up
  // to 16 is the range 8-15, 24 up to 30 is 24-29.
  const uint32_t parts[2][3] = {{8, 16, first_item}, {24, 30, second_item}};
  // Eight bytes of header and two parts of 16 make up the 40 bytes. For the second part the writes
  // go to 24, 26, 28, 32 and 36, and the last one ends exactly at 40.
  for (int i = 0; i < 2; ++i) {
    qdi::put16(range, 8 + 16 * i, 1);
    qdi::put16(range, 10 + 16 * i, 1);
    qdi::put32(range, 12 + 16 * i, parts[i][0]);
    qdi::put32(range, 16 + 16 * i, parts[i][1]);
    qdi::put32(range, 20 + 16 * i, parts[i][2]);
  }
  unit.sections.push_back({16, {qdi::start(2), qdi::data(range), qdi::end(2)}});
  return unit;
}

// A section list entry of a damaged file may carry any kind, also the
// numbers the lookup answers for a missing entry (32) and for a name that
// could not be copied (100): the item has no address, and the run goes on.
TEST_F(DebugInfoTest, AStorageEntryOfADamagedKindGivesNoAddress) {
  for (uint16_t kind : {uint16_t{32}, uint16_t{100}, uint16_t{900}}) {
    SCOPED_TRACE(kind);
    qdi::Unit unit = nested_unit();
    // The damaged entry takes area 2, the one that INNER's return item names, and the valid entry
    // moves to 3. The lookup thus has to go through the damaged kind and must not slip to its
    // neighbour.
    unit.programs[0].table_entries = {{kind, 2, ""}, {11, 3, "HELLO.data"}};
    put(folder("kinds"), "HELLO.qdi", qdi::file_bytes({unit}));
    state_.debug_info_folders = {dir_.file("kinds")};
    // Every round writes the same file name, so what was read in the round before has to be
    // dropped first.
    release_debug_info();
    std::vector<de::prg_node*> units = rpt_dbi_load("", "HELLO.OBJ");
    ASSERT_EQ(units.size(), 1u);
    const DebugModule module{"attach_target", "/", 1, {}};
    int results = 0;
    for (de::prg_node* node = de::prg_walk_next(units[0], nullptr); node != nullptr;
         node = de::prg_walk_next(units[0], node)) {
      const uint8_t* item = rec_own_name_record(node);
      if (item == nullptr) continue;
      uint64_t address = 0;
      EXPECT_EQ(run_engine([&] { return rpt_dbi_item_address(node, module, item, 0x7FFF0000, address); }),
                kItemNotAvailable);
      ++results;
    }
    // The loop skips nodes without a record of their own name. Counting makes sure that exactly
    // one item, INNER's, was really tried; otherwise the loop could pass without having checked
    // anything.
    EXPECT_EQ(results, 1);
    run_engine([&] { de::dbi_free_unit(units[0]); });
  }
}

// Places return addresses into the running program's data and asks for a position in the performed
// part of the range. The second position must appear when the first item leads back into the
// range's first part, and must be left out otherwise.
TEST_F(AttachedDebugInfoTest, TheDivergedPositionComesFromTheCodeRangesItems) {
  ASSERT_NE(handle_, nullptr);
  // The items' references are known once the file is read: a first file
  // tells them, the second (of the same layout) names them.
  const std::string units = folder("diverging");
  put(units, "HELLO.qdi", qdi::file_bytes({diverging_unit(0, 0)}));
  state_.debug_info_folders = {units};
  std::vector<de::prg_node*> first = rpt_dbi_load("", "HELLO.OBJ");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_NE(first[0]->first_child, nullptr);
  const uint32_t item = first[0]->first_child->sec3_ref;
  run_engine([&] { de::dbi_free_unit(first[0]); });
  ASSERT_NE(item, 0u);
  // Both versions have the same records in the same sizes, so the reference read from the first
  // file is still right in the second. Adding 84, the length of one item, gives the item behind
  // it.
  put(units, "HELLO.qdi", qdi::file_bytes({diverging_unit(item, item + 84)}));
  release_debug_info();

  const AddressDescriptor data = hello_data();
  ASSERT_NE(data.address, 0u);
  const std::string diverged = " <Diverged Position>\r\n  External Program/Class : HELLO\r\n"
                               "  Source File : MAIN.cbl\r\n  Source Line : 120.2\r\n";
  struct row {
    const char* name;
    uint64_t back, caller;  // offsets in HELLO's code of the two items' values
    bool shown;
  } rows[] = {
      {"both items lead back", 12, 23, true},
      {"the first item leaves the range's first part", 20, 23, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The items hold absolute addresses of the process, not offsets, so each row's offsets are
    // resolved first. One write of 16 bytes at data+8 then fills both: RET-A at 8 and RET-B at 16.
    uint64_t values[2] = {hello_code(r.back).address, hello_code(r.caller).address};
    ASSERT_EQ(write_process_data(*handle_, data.address + 8, values, sizeof values), 0);
    notices();
    write_position(hello_code(26), data.address);  // any frame: the items lie in HELLO's data
    std::string lines = notices();
    // The position itself, the statement at 24, has to be reported in both rows. A refused item
    // may cost the diverged part but not the ordinary lines.
    EXPECT_NE(lines.find("  Source Line : 12 <- 40 <- 310\r\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find(diverged) != std::string::npos, r.shown) << lines;
  }
}

// Writes INNER's return item in the process and follows it to the caller. The rows cover a usable
// and a missing return address without any stack frames; the last part adds the thread's real
// frames.
TEST_F(AttachedDebugInfoTest, ANestedProgramsCallerComesFromItsReturnItem) {
  ASSERT_NE(handle_, nullptr);
  put(folder("nested"), "HELLO.qdi", qdi::file_bytes({nested_unit()}));
  state_.debug_info_folders = {dir_.file("nested")};
  const AddressDescriptor data = hello_data();
  ASSERT_NE(data.address, 0u);
  struct row {
    const char* name;
    uint64_t return_address;
    std::string entry;
  } rows[] = {
      {"a return into HELLO", hello_code(0x11).address,
       "[  1]---------------------------------------------------------------------------------\r\n"
       "  Module File : " + data.module_folder + "attach_target\r\n"},
      {"no return address kept", 0,
       "[  1]---------------------------------------------------------------------------------\r\n"
       "[Could not reference the stack area.]\r\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(write_process_data(*handle_, data.address, &r.return_address, sizeof r.return_address), 0);
    AddressDescriptor inner = hello_code(0x21);
    notices();
    // The returned node is the nested program in which the position lies. write_call_stack takes
    // it to find the callers through the return items before it turns to the frames.
    de::prg_node* nested = write_position(inner);
    ASSERT_NE(nested, nullptr);
    std::string position = notices();
    EXPECT_NE(position.find("  External Program/Class : HELLO\r\n  Internal Program/Method : INNER\r\n"
                            "  Source File : MAIN.cbl\r\n  Source Line : 200\r\n"),
              std::string::npos)
        << position;
    write_call_stack(1, 0, 0, nested);  // no frame to walk after the nested callers
    std::string stack = notices();
    // The entry must open the text, not just occur in it, so nothing may be written between the
    // heading and the nested caller. With a zero address the unreadable stack area is reported in
    // place of a module.
    EXPECT_EQ(stack.find("\r\n <Call Stack>\r\n" + r.entry), 0u) << stack;
    if (r.return_address != 0) {
      EXPECT_NE(stack.find("  Symbol Relative Position : HELLO+00000011\r\n"), std::string::npos) << stack;
      EXPECT_NE(stack.find("  Source Line : 120.2\r\n"), std::string::npos) << stack;
      EXPECT_EQ(stack.find("[  2]"), std::string::npos) << stack;
    }
  }
  // With the held thread's own frames after the nested caller, the
  // numbers run on.
  const uint64_t caller = hello_code(0x11).address;
  // The last row left a zero in the item, so the return into HELLO has to be written again before
  // the stack is walked.
  ASSERT_EQ(write_process_data(*handle_, data.address, &caller, sizeof caller), 0);
  platform::os::DebuggeeRegisters registers{};
  ASSERT_TRUE(platform::os::get_debuggee_registers(static_cast<uint32_t>(child_.pid()), registers));
  de::prg_node* nested = write_position(hello_code(0x21));
  // Drops the lines of the position just written, so that the text compared below begins with the
  // call stack.
  notices();
  write_call_stack(registers.rbp, registers.rip, registers.rsp, nested);
  std::string stack = notices();
  EXPECT_EQ(stack.find("\r\n <Call Stack>\r\n[  1]---------------------------------------------------------------------------------\r\n"
                       "  Module File : " + data.module_folder + "attach_target\r\n"),
            0u)
      << stack;
  size_t second = stack.find("[  2]---");
  ASSERT_NE(second, std::string::npos) << stack;
  EXPECT_NE(stack.find("  Module File : ", second), std::string::npos) << stack;
  // Searching on from the second entry checks the order as well: the thread contributes at least
  // two frames, numbered 2 and 3 behind the nested caller's 1.
  EXPECT_NE(stack.find("[  3]---", second), std::string::npos) << stack;
}

}  // namespace
}  // namespace faultreport
