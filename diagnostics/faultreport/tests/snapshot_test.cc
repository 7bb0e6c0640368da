// The snapshot run against child programs: the failure reported once, the
// process ended as it would end without the report, the report file's
// place and rights; the section switch and the debug folders.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "diagnostics/faultreport/run/main_flow.h"
#include "diagnostics/faultreport/snapshot/environment_sections.h"
#include "diagnostics/faultreport/snapshot/exception_names.h"
#include "diagnostics/faultreport/snapshot/execution_environment.h"
#include "diagnostics/faultreport/snapshot/output_info.h"
#include "diagnostics/faultreport/snapshot/summary_section.h"
#include "diagnostics/faultreport/tests/attach_fixture.h"
#include "diagnostics/faultreport/tests/report_fixture.h"

namespace faultreport {
namespace {

using testing::TargetChild;

// Runs the report flow inside the test process against a live child program, so the flow's return
// value and its message boxes can be read directly, while the failing program stays a separate
// process. A test starts a TargetChild, hands it to run_for, which takes the child's ready line,
// runs the flow and lists the report folder, and then reads the child's remaining lines to see how
// it ended. The exit code and the child's process id are kept as members for the checks that
// follow a run.
class SnapshotTest : public testing::ReportFixture {
 protected:
  // Runs the report program's flow in this process for the child that said
  // "ready <pid> <eventfd>"; the report files of the folder afterwards.
  std::vector<std::filesystem::path> run_for(TargetChild& child, const std::string& more = "") {
    // The ready line has to be taken first: its process id and event descriptor go into the
    // command line below. What the child says later, such as "handler" or "exit 139", is left for
    // the test to read after the run.
    std::string rest;
    uint32_t pid = child.ready(&rest);
    EXPECT_NE(pid, 0u);
    child_pid_ = pid;
    // The caller's options come last, so with "-d NO" the line ends in -r "<folder>/out" -d NO.
    // The folder is quoted and is created before the flow starts. create_directory accepts a
    // folder that is already there, which is why tests that run in a loop remove it first: files
    // of an earlier round would be counted again.
    std::string line = "faultreport -p " + std::to_string(pid) + " -e " + rest + " -r \"" + dir_.file("out") + "\" " + more;
    std::filesystem::create_directory(dir_.file("out"));
    // Widens byte by byte without decoding, which is right for ASCII. The temporary folder's path
    // and the options must therefore stay ASCII.
    std::u16string wide(line.begin(), line.end());
    exit_code_ = run_fault_report(wide, program_steps());
    std::vector<std::filesystem::path> files;
    // A directory iterator gives its entries in no fixed order, so callers that expect two files
    // tell them apart by extension, not by index.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("out"))) files.push_back(entry.path());
    return files;
  }
  // Eight uppercase digits with leading zeros, as the report prints process and thread ids: 4660
  // gives "00001234".
  static std::string hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
  }
  std::string only_report(const std::vector<std::filesystem::path>& files) {
    // A wrong count is recorded, but the test goes on. With no file the result is an empty text,
    // so later searches fail with their own messages and nothing is read from an empty vector.
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? "" : testing_support::read_file(files[0].string());
  }
  // Whether Python reads the report as UTF-8.
  std::string python_utf8_check(const std::string& report) {
    std::string path = dir_.file("check.log");
    // Binary mode passes the report's CR LF pairs and any odd byte on unchanged. Python's strict
    // UTF-8 decoding raises on an invalid sequence, and 2>&1 brings that error text into the
    // result, so the caller's comparison with "ok" fails and shows it.
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(report.data(), 1, report.size(), file);
    std::fclose(file);
    return testing::command_output("python3 -c 'import sys; open(sys.argv[1], encoding=\"utf-8\").read(); print(\"ok\")' " +
                                   path + " 2>&1");
  }
  // The report and the dump of a run that wrote both.
  static std::pair<std::filesystem::path, std::filesystem::path> report_and_dump(
      const std::vector<std::filesystem::path>& files) {
    // Needs exactly two files, since both indexes are used unchecked; callers test the size first.
    // Whichever file is not the .log is taken as the dump.
    bool log_first = files[0].extension() == ".log";
    return {log_first ? files[0] : files[1], log_first ? files[1] : files[0]};
  }
  // The report's text and the dump of a run that writes both.
  std::pair<std::string, std::filesystem::path> report_text_and_dump(TargetChild& child) {
    auto files = run_for(child, "-d YES -o \"" + dir_.file("out") + "\"");
    EXPECT_EQ(files.size(), 2u);
    // An ASSERT macro returns void and cannot stand in a function that returns a value, hence the
    // EXPECT followed by this return. Callers stop on the empty text it leaves them.
    if (files.size() != 2) return {};
    auto [report, dump] = report_and_dump(files);
    return {testing_support::read_file(report.string()), dump};
  }
  // The flow's return value from the last run. It starts at a value other than 0, so a run that
  // never took place cannot pass for the success the tests expect.
  int32_t exit_code_ = -1000;
  // The process id from the ready line. It also serves as the id of the child's main thread, as
  // the two are equal on Linux.
  uint32_t child_pid_ = 0;
};

TEST_F(SnapshotTest, AnApplicationErrorIsReportedAndTheFaultEndsTheProcess) {
  TargetChild child({"parent", "fault", "event"});  // faults once the report program is there
  auto files = run_for(child, "-d NO");
  EXPECT_EQ(exit_code_, 0);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".log");
  // rfind with position 0 looks at the very start alone, so this is a "starts with" test. The same
  // form below pins the byte order mark to the report's first three bytes, with the heading
  // straight after it.
  EXPECT_EQ(files[0].filename().string().rfind("attach_target_", 0), 0u) << files[0];
  struct stat info {};
  ASSERT_EQ(stat(files[0].c_str(), &info), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits. 0600 lets the
  // owner read and write, and nobody else.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  std::string report = testing_support::read_file(files[0].string());
  EXPECT_EQ(report.rfind("\xEF\xBB\xBFQuorvane COBOL ERROR REPORT\r\n\r\n<<Summary>>\r\n"
                         " The application error occurred:\r\n", 0), 0u) << report;
  EXPECT_NE(report.find("attach_target(PID=" + hex8(child_pid_) + ")\r\n"), std::string::npos);
  EXPECT_NE(report.find("  Exception Number  : EXCEPTION_ACCESS_VIOLATION(C0000005)\r\n"), std::string::npos);
  // The fault happens on the child's main thread, so the thread id printed here is the process id.
  EXPECT_NE(report.find("  Thread ID    : " + hex8(child_pid_) + "\r\n"), std::string::npos);
  // The FAULT row is at the thread's instruction pointer, inside its stack
  // mapping's bounds the stack pointer lies.
  std::smatch rip, fault, commit, rsp;
  ASSERT_TRUE(std::regex_search(report, rip, std::regex("RIP=([0-9A-F]{16})")));
  ASSERT_TRUE(std::regex_search(report, fault, std::regex("FAULT ->([0-9A-F]{16})( [0-9A-F]{2}){16}\r\n")));
  // The row begins at the instruction pointer itself and is not rounded down to a 16-byte
  // boundary; rounding would make the two addresses differ for most positions.
  EXPECT_EQ(rip[1], fault[1]);
  ASSERT_TRUE(std::regex_search(report, rsp, std::regex("RSP=([0-9A-F]{16})")));
  ASSERT_TRUE(std::regex_search(report, commit,
                                std::regex("Stack Commit : ([0-9A-F]{16}) \\(Top:([0-9A-F]{16}), Base:([0-9A-F]{16})\\)")));
  // The three groups are the size, the top and the base, in hexadecimal. The stack grows downwards
  // and the top is the first address past it, so the stack pointer may equal the base but not the
  // top. With top 7000 and base 4000 the size must read 3000.
  uint64_t sp = std::stoull(rsp[1], nullptr, 16), top = std::stoull(commit[2], nullptr, 16),
           base = std::stoull(commit[3], nullptr, 16);
  EXPECT_TRUE(sp >= base && sp < top);
  EXPECT_EQ(std::stoull(commit[1], nullptr, 16), top - base);
  EXPECT_EQ(child.line(), "handler");
  // 128 plus the signal number is the shell's convention for a death by signal, here 128 + 11 =
  // 139. Together with the "handler" line before it, this shows that the program's own handler
  // still ran and that the fault, not the report program, ended the process.
  EXPECT_EQ(child.line(), "exit " + std::to_string(128 + SIGSEGV));  // the parent sees the signal
  EXPECT_NE(boxes().find("APPLICATION ERROR"), std::string::npos);
  EXPECT_NE(boxes().find(files[0].string()), std::string::npos);
}

TEST_F(SnapshotTest, ACobolNoticeFollowedByTheEndGivesOneReport) {
  TargetChild child({"parent", "notice", "event"});
  // Closed ahead of run_for because that call returns only when the flow has finished, and the
  // flow is meant to see the program's end as well as its notice.
  child.close_input();  // the program ends after its notice
  std::string report = only_report(run_for(child, "-d NO"));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_NE(report.find(" The COBOL run-time message occurred:\r\n"
                        "  Application       : "), std::string::npos) << report;
  EXPECT_NE(report.find("  Exception Number  : JMP0015I-U CANNOT CALL PROGRAM 'NOPE'.\r\n"), std::string::npos);
  // A plain notice names no damaged block, so the section must be missing as a whole; the next
  // test asks for the variant that has one.
  EXPECT_EQ(report.find("<<Destroyed Area>>"), std::string::npos);
  EXPECT_EQ(child.line(), "notice sent");
  EXPECT_EQ(child.line(), "exit 0");
  EXPECT_NE(boxes().find("COBOL RUN-TIME MESSAGE"), std::string::npos);
  EXPECT_NE(boxes().find("JMP0015I-U CANNOT CALL PROGRAM 'NOPE'."), std::string::npos);
  // The program's end after the notice must not be taken for a second event with a box of its own.
  EXPECT_EQ(boxes().find("APPLICATION ERROR"), std::string::npos);
}

// Message 71's record names the broken block and the block before it: the
// rows run from that neighbour to 32 bytes past the broken address.
TEST_F(SnapshotTest, ADamagedRuntimeAreaShowsItsRowsFromTheNeighbour) {
  TargetChild child({"parent", "notice", "broken", "event"});
  child.close_input();
  std::string report = only_report(run_for(child, "-d NO"));
  std::smatch location, rows;
  ASSERT_TRUE(std::regex_search(report, location, std::regex("<<Destroyed Area>>\r\n  Location : ([0-9A-F]{16})\r\n")))
      << report;
  // The block's address differs from run to run, so it is taken from the report, and the expected
  // rows are built relative to it: one row at 16 bytes before and two from the address on, 48
  // bytes in all.
  uint64_t broken = std::stoull(location[1], nullptr, 16);
  // The leading blanks put the address under the "Address" heading. The bytes argument brings its
  // own leading blank, so nothing is added between it and the address.
  auto row = [](uint64_t address, const char* bytes, const char* text) {
    char start[20];
    std::snprintf(start, sizeof start, "%016llX", static_cast<unsigned long long>(address));
    return std::string("             ") + start + bytes + " " + text + "\r\n";
  };
  // The three rows are searched as one text that ends in an empty line. A missing row, a fourth
  // row or a different order makes the whole search fail.
  EXPECT_NE(report.find("  Contents : Address          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +a +b +c +d +e +f\r\n" +
                        row(broken - 16, " 4E 45 49 47 48 42 4F 55 52 20 42 4C 4F 43 4B 2E", "NEIGHBOUR BLOCK.") +
                        row(broken, " 42 52 4F 4B 45 4E 20 42 4C 4F 43 4B 2E 2E 2E 2E", "BROKEN BLOCK....") +
                        row(broken + 16, " 41 46 54 45 52 20 54 48 45 20 42 4C 4F 43 4B 2E", "AFTER THE BLOCK.") + "\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("Could not refer to the content of the dumped area"), std::string::npos);
  EXPECT_EQ(child.line(), "notice sent");
}

TEST(DestroyedAreaTest, RowsRunFromANearNeighbourTo32BytesPastTheBrokenAddress) {
  // The length is the span from the start to 32 bytes past the broken address, rounded up to 16.
  // For broken 0x10008 with neighbour 0x10000 the end is 0x10028, a span of 40 bytes, so 48 are
  // shown. In the third case the neighbour lies 0x2000 bytes before, which is too far, so it is
  // dropped and 32 bytes remain.
  const struct {
    uint64_t broken, neighbour, start, length;
  } cases[] = {
      {0x10010, 0x10000, 0x10000, 48},       // the neighbour just before
      {0x10008, 0x10000, 0x10000, 48},       // rounded up to whole rows
      {0x12000, 0x10000, 0x12000, 32},       // too far before: from the broken address
      {0x10000, 0x10100, 0x10000, 32},       // after it
      {0x10000, 0, 0x10000, 32},             // none
  };
  for (const auto& c : cases) {
    DestroyedArea area = destroyed_area_of(c.broken, c.neighbour);
    EXPECT_EQ(area.start, c.start) << std::hex << c.broken << " " << c.neighbour;
    EXPECT_EQ(area.length, c.length) << std::hex << c.broken << " " << c.neighbour;
  }
}

TEST_F(SnapshotTest, TheDumpIsACoreFileGdbAndReadelfRead) {
  TargetChild child({"parent", "fault", "event"});
  auto files = run_for(child, "-d YES -o \"" + dir_.file("out") + "\"");
  ASSERT_EQ(files.size(), 2u);
  auto [report, dump] = report_and_dump(files);
  // 18 is the length of "_faultlauncher.dmp" and has to change with it. For a name shorter than
  // that the unsigned subtraction wraps round and substr throws.
  EXPECT_EQ(dump.filename().string().substr(dump.filename().string().size() - 18), "_faultlauncher.dmp");
  struct stat info {};
  ASSERT_EQ(stat(dump.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_NE(boxes().find("DUMP FILE:"), std::string::npos) << boxes();

  // Reads the notes with a tool that shares no code with the writer. si_signo 11 is SIGSEGV on
  // Linux, so the signal record must describe the child's own fault.
  std::string notes = testing::command_output("eu-readelf -n " + dump.string() + " 2>&1");
  EXPECT_NE(notes.find("PRSTATUS"), std::string::npos) << notes;
  EXPECT_NE(notes.find("SIGINFO"), std::string::npos);
  EXPECT_NE(notes.find("si_signo: 11"), std::string::npos);
  EXPECT_NE(notes.find("PRPSINFO"), std::string::npos);
  EXPECT_NE(notes.find("AUXV"), std::string::npos);
  EXPECT_NE(notes.find("FILE"), std::string::npos);

  // gdb reads the failing thread's registers and instruction bytes from it
  // as the report shows them.
  std::string text = testing_support::read_file(report.string());
  std::smatch rip, fault;
  ASSERT_TRUE(std::regex_search(text, rip, std::regex("RIP=([0-9A-F]{16})")));
  ASSERT_TRUE(std::regex_search(text, fault, std::regex("FAULT ->[0-9A-F]{16}((?: [0-9A-F]{2}){16})")));
  // The first command prints the program counter in the report's own form, 16 uppercase digits, so
  // it can be searched as plain text. -nx keeps a user's gdb start-up files from changing the
  // output.
  std::string gdb = testing::command_output("gdb -batch -nx -ex 'printf \"%016lX\\n\", $pc' -ex 'x/16xb $pc' -ex bt " +
                                            std::string(ATTACH_TARGET) + " -c " + dump.string() + " 2>&1");
  EXPECT_NE(gdb.find(rip[1].str() + "\n"), std::string::npos) << gdb;
  std::string bytes;
  std::regex byte("0x([0-9a-f]{2})");
  // Starts at the printed program counter, so hexadecimal numbers in gdb's opening lines are not
  // taken for instruction bytes.
  std::string x_lines = gdb.substr(gdb.find(rip[1].str()));
  for (auto it = std::sregex_iterator(x_lines.begin(), x_lines.end(), byte); it != std::sregex_iterator(); ++it) {
    // A byte takes three characters, a blank and two digits, so 48 characters are the 16 bytes of
    // the FAULT row. Stopping here keeps numbers of the back trace out.
    if (bytes.size() >= 48) break;
    std::string b = (*it)[1];
    for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // gdb separates the values with tabs, while the address at the start of a line has none before
    // it. In "0x5555...:<tab>0x8b<tab>0x00" the pattern also matches the "0x55" of the address;
    // the tab test drops it and leaves " 8B 00".
    if ((*it).position() > 0 && x_lines[(*it).position() - 1] == '\t') bytes += " " + b;
  }
  EXPECT_EQ(bytes, fault[1].str()) << gdb;
  EXPECT_TRUE(std::regex_search(gdb, std::regex("#0 [^\\n]*fault"))) << gdb;  // the failing function on the stack
}

// The call stack's entries (symbol and offset of each return address) and
// gdb's frames 1-3 on the core file of the same run.
TEST_F(SnapshotTest, TheCallStackNamesTheReturnAddressesGdbFinds) {
  TargetChild child({"parent", "fault", "event"});
  auto [text, dump] = report_text_and_dump(child);
  ASSERT_FALSE(text.empty());
  size_t stack = text.find("\r\n <Call Stack>\r\n[  1]---");
  ASSERT_NE(stack, std::string::npos) << text;
  // The failure position comes before it: the faulting function.
  std::smatch own;
  // Searching just the text ahead of the call stack makes sure that the symbol found is the
  // failure position and not an entry of the stack.
  std::string before = text.substr(0, stack);
  ASSERT_TRUE(std::regex_search(before, own, std::regex("Symbol Relative Position : ([^\r]+)\\+[0-9A-F]{8}")));
  // The report prints the linker's mangled names, so c++filt turns them into the form with
  // parameter types before they are compared.
  EXPECT_NE(testing::command_output("c++filt '" + own[1].str() + "'").find("fault(bool)"), std::string::npos);

  // Frame 0 is the failure position checked above, so gdb is asked for the callers from frame 1
  // on. "info symbol" answers in the form "name + 26 in section .text", with a decimal offset.
  std::string gdb = testing::command_output("gdb -batch -nx -ex 'frame 1' -ex 'info symbol $pc' -ex 'frame 2' "
                                            "-ex 'info symbol $pc' -ex 'frame 3' -ex 'info symbol $pc' " +
                                            std::string(ATTACH_TARGET) + " -c " + dump.string() + " 2>&1");
  std::regex gdb_symbol("\\n([^\\n]+) \\+ ([0-9]+) in section \\.text");
  std::vector<std::string> expected;
  for (auto it = std::sregex_iterator(gdb.begin(), gdb.end(), gdb_symbol); it != std::sregex_iterator(); ++it) {
    char offset[16];
    // gdb's decimal offset is brought into the report's form of eight hexadecimal digits: 26
    // becomes 0000001A.
    std::snprintf(offset, sizeof offset, "%08lX", std::stoul((*it)[2].str()));
    std::string frame = (*it)[1].str() + "+" + offset;
    if (expected.empty() || expected.back() != frame) expected.push_back(frame);  // inlined frames share one
  }
  std::string entries = text.substr(stack);
  // The groups are the entry's number, module path, symbol and offset. The Export line may be
  // there or not. Entries 1 to 3 are enough, as gdb was asked for three frames.
  std::regex entry("\\[  ([1-3])\\]-+\r\n  Module File : ([^\r]+)\r\n  Section Relative Position : "
                   "\\.text\\+[0-9A-F]{8}\r\n(?:  Export[^\r]*\r\n)?  Symbol Relative Position : ([^\r]+)\\+([0-9A-F]{8})");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ((*it)[2].str(), std::string(ATTACH_TARGET));
    std::string name = testing::command_output("c++filt '" + (*it)[3].str() + "'");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    found.push_back(name + "+" + (*it)[4].str());
  }
  ASSERT_GE(found.size(), 2u) << entries;
  // The list can only get shorter here. If gdb names three frames and the report shows two
  // entries, two are compared; if the report has an entry that gdb lacks, the sizes still differ
  // and the comparison fails.
  expected.resize(std::min(expected.size(), found.size()));
  EXPECT_EQ(found, expected) << entries << gdb;
}

// A caller that keeps no frame pointer and uses the register otherwise:
// the frames follow the modules' call-frame information, frame by frame as
// eu-stack and gdb find them in the core of the same run.
TEST_F(SnapshotTest, AFrameWithoutFramePointerKeepsItsCallersAsEuStackAndGdbShowThem) {
  TargetChild child({"parent", "fault", "event", "nofp"});
  auto [text, dump] = report_text_and_dump(child);
  ASSERT_FALSE(text.empty());
  size_t stack = text.find("\r\n <Call Stack>\r\n");
  ASSERT_NE(stack, std::string::npos) << text;
  // Cut at the first empty line, so entries of later sections are not counted as frames.
  std::string entries = text.substr(stack, text.find("\r\n\r\n", stack + 4) - stack);
  std::string eu = testing::command_output("eu-stack -b -m --core=" + dump.string() + " -e " + ATTACH_TARGET + " 2>&1");
  std::string gdb = testing::command_output("gdb -batch -nx -ex bt " + std::string(ATTACH_TARGET) + " -c " +
                                            dump.string() + " 2>&1");
  // eu-stack: each frame's address, module and load address.
  struct Frame {
    uint64_t address;
    std::string module;
  };
  std::map<std::string, uint64_t> load_address;
  std::vector<Frame> expected;
  std::regex eu_frame("#([0-9]+) +0x([0-9a-f]+) [^\n]* - ([^\n]+)\n +\\[[0-9a-f]+\\]@0x([0-9a-f]+)");
  for (auto it = std::sregex_iterator(eu.begin(), eu.end(), eu_frame); it != std::sregex_iterator(); ++it) {
    load_address[(*it)[3].str()] = std::stoull((*it)[4].str(), nullptr, 16);
    // Frame 0 is left out because the report gives the failure position apart from its call stack.
    // expected[0] is therefore frame 1, the same caller as entry 1 of the report.
    if ((*it)[1].str() != "0") expected.push_back({std::stoull((*it)[2].str(), nullptr, 16), (*it)[3].str()});
  }
  ASSERT_GE(expected.size(), 4u) << eu;
  // The report's entries as addresses: the module's load address, its
  // .text address (objdump) and the entry's offset in it.
  std::vector<Frame> found;
  std::regex entry("\\[ *[0-9]+\\]-+\r\n  Module File : ([^\r]+)\r\n  Section Relative Position : \\.text\\+([0-9A-F]{8})");
  for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry); it != std::sregex_iterator(); ++it) {
    std::string path = (*it)[1].str();
    std::string module = std::filesystem::path(path).filename().string();
    // The fourth column of objdump's section list is the section's virtual address in the file.
    // With a module loaded at 7F0000000000, .text at 1040 and an entry of .text+25, all
    // hexadecimal, the return address is 7F0000001065.
    uint64_t text_start = std::stoull(
        testing::command_output("objdump -h '" + path + "' | awk '$2==\".text\"{print $4}'"), nullptr, 16);
    // Looking up a module that eu-stack did not name gives a load address of 0, so the address
    // comparison below fails for that entry.
    found.push_back({load_address[module] + text_start + std::stoull((*it)[2].str(), nullptr, 16), module});
  }
  // Fatal on purpose: the loop below uses one index for both lists.
  ASSERT_EQ(found.size(), expected.size()) << entries << eu;
  for (size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(found[i].address, expected[i].address) << entries << eu;
    EXPECT_EQ(found[i].module, expected[i].module);
  }
  EXPECT_NE(entries.find("Symbol Relative Position : call_without_frame+"), std::string::npos) << entries;
  // gdb's frames, up to the one it shows for main, are the same addresses.
  std::regex gdb_frame("\n#([1-9][0-9]*) +0x([0-9a-f]+) in ");
  size_t compared = 0;
  for (auto it = std::sregex_iterator(gdb.begin(), gdb.end(), gdb_frame); it != std::sregex_iterator(); ++it) {
    size_t n = std::stoul((*it)[1].str());
    // gdb counts the failing frame as 0, so its frame n is found[n - 1]. The pattern takes numbers
    // from 1 up, which keeps the index from going below 0.
    ASSERT_LE(n, found.size()) << gdb;
    EXPECT_EQ(std::stoull((*it)[2].str(), nullptr, 16), found[n - 1].address) << gdb << entries;
    ++compared;
  }
  // Without this floor the loop would pass with nothing compared whenever gdb's output did not fit
  // the pattern.
  EXPECT_GE(compared, 4u) << gdb;
  // The stack summary leaves the frames the same way: its return addresses
  // are the call stack's, line by line.
  size_t summary = text.find("\r\n<<Stack Summary>>\r\n");
  ASSERT_NE(summary, std::string::npos);
  std::string lines = text.substr(summary, text.find("\r\n\r\n", summary + 4) - summary);
  std::vector<uint64_t> returns;
  // A summary row starts with two 16-digit words, the frame pointer and the return address; the
  // group takes the second.
  std::regex line("\r\n  [0-9A-F]{16} ([0-9A-F]{16}) ");
  for (auto it = std::sregex_iterator(lines.begin(), lines.end(), line); it != std::sregex_iterator(); ++it)
    returns.push_back(std::stoull((*it)[1].str(), nullptr, 16));
  // The summary may have more rows than the call stack has entries. The comparison covers the rows
  // that both have, starting from the innermost frame.
  ASSERT_GE(returns.size(), found.size()) << lines;
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(returns[i], found[i].address) << i << lines;
}

TEST_F(SnapshotTest, AFrameChainWithoutEndStopsAtItsBound) {
  TargetChild child({"parent", "fault", "event", "chain"});
  std::string text = only_report(run_for(child, "-d NO"));
  // The child builds a chain of frames that never ends, so just the bound can stop the walk. Entry
  // 1024 must be there and 1025 nowhere in the report.
  size_t last = text.find("[1024]---");
  ASSERT_NE(last, std::string::npos) << text.substr(0, 4000);
  EXPECT_EQ(text.find("[1025]"), std::string::npos);
  std::string after = text.substr(last);
  size_t notice = after.find("[Could not reference the stack area.]\r\n");
  ASSERT_NE(notice, std::string::npos);
  // No other notice may stand between the last entry and the one that closes the stack.
  EXPECT_EQ(after.substr(0, notice).find("[Could not find"), std::string::npos);
  EXPECT_NE(after.find("fault_through_frames"), std::string::npos);  // the made-up frames' return address
}

// The stack summary's words and the stack dump's rows against the
// registers of the detail section and gdb's reading of the core file.
TEST_F(SnapshotTest, StackSummaryAndDumpByParameterCountAndDumpSize) {
  struct Case {
    const char* options;
    int parameters;
    int dump_rows;  // 0: up to the stack top
  };
  // "-s 2" asks for 2 KiB, which is 2048 / 16 = 128 rows. The second case gives no -t, so it also
  // checks the default of 8 parameters.
  for (const Case& c : {Case{"-t 16 -s 2", 16, 128}, Case{"-s 0", 8, 0}}) {
    std::filesystem::remove_all(dir_.file("out"));
    TargetChild child({"parent", "fault", "event"});
    auto files = run_for(child, std::string(c.options) + " -d YES -o \"" + dir_.file("out") + "\"");
    ASSERT_EQ(files.size(), 2u) << c.options;
    auto [report, dump] = report_and_dump(files);
    std::string text = testing_support::read_file(report.string());
    std::smatch rbp, rsp, top;
    ASSERT_TRUE(std::regex_search(text, rbp, std::regex("RBP=([0-9A-F]{16})")));
    ASSERT_TRUE(std::regex_search(text, rsp, std::regex("RSP=([0-9A-F]{16})")));
    ASSERT_TRUE(std::regex_search(text, top, std::regex("Top:([0-9A-F]{16})")));

    std::string heading = "\r\n<<Stack Summary>>\r\n  FramePtr         RetAddr          ";
    // Numbers below 10 get a leading zero, so the columns run Param-01 to Param-09 and then
    // Param-10, all of the same width.
    for (int i = 1; i <= c.parameters; ++i) heading += "Param-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "         ";
    heading += "Module:Program\r\n";
    size_t summary = text.find(heading);
    ASSERT_NE(summary, std::string::npos) << c.options << text.substr(0, 3000);
    std::string first = text.substr(summary + heading.size(), text.find("\r\n", summary + heading.size()) - summary - heading.size());
    // One word more than there are parameters, because the return address comes first: 17 words
    // for "-t 16", 9 for the default. The frame pointer ahead of them is not part of the pattern's
    // count; it is matched as the exact value of RBP.
    std::string words = "(?: [0-9A-F]{16}){" + std::to_string(c.parameters + 1) + "}";
    EXPECT_TRUE(std::regex_match(first, std::regex("  " + rbp[1].str() + words + " attach_target:[^\r]*fault[^\r]*"))) << first;

    size_t dump_at = text.find("\r\n<<Stack Dump>>\r\n");
    ASSERT_NE(dump_at, std::string::npos);
    std::string rows = text.substr(dump_at + 18, text.find("\r\n\r\n", dump_at + 18) - dump_at - 19);
    std::regex row("  ([0-9A-F]{16})  ((?:[0-9A-F]{2} ){7}[0-9A-F]{2}) - ((?:[0-9A-F]{2} ){7}[0-9A-F]{2})  [\\x20-\\x7E]{16}\r\n");
    // The matches hold iterators into rows, not copies of the text, so rows must stay alive and
    // unchanged for as long as found is used.
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(rows.begin(), rows.end(), row); it != std::sregex_iterator(); ++it) found.push_back(*it);
    // The dump's rows begin on 16-byte boundaries, so the first one is at the stack pointer
    // rounded down: an RSP ending in E428 gives a row at E420.
    uint64_t from = std::stoull(rsp[1].str(), nullptr, 16) & ~uint64_t{15};
    uint64_t stack_top = std::stoull(top[1].str(), nullptr, 16);
    ASSERT_FALSE(found.empty()) << rows.substr(0, 400);
    EXPECT_EQ(std::stoull(found.front()[1].str(), nullptr, 16), from);
    if (c.dump_rows != 0) {
      EXPECT_EQ(found.size(), static_cast<size_t>(c.dump_rows));
    } else {
      EXPECT_EQ(std::stoull(found.back()[1].str(), nullptr, 16) + 16, stack_top);
    }
    char address[24];
    std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(from));
    std::string gdb = testing::command_output("gdb -batch -nx -ex 'x/16xb " + std::string(address) + "' " +
                                              std::string(ATTACH_TARGET) + " -c " + dump.string() + " 2>&1");
    std::string bytes;
    // Exactly two digits followed by white space or the end are a byte. The row's address has more
    // digits, so the pattern passes over it.
    std::regex byte("0x([0-9a-f]{2})(?=\\s|$)");
    // The last place the address appears is the start of gdb's x row; anything gdb printed earlier
    // is cut off.
    std::string x_lines = gdb.substr(gdb.rfind(address));
    for (auto it = std::sregex_iterator(x_lines.begin(), x_lines.end(), byte); it != std::sregex_iterator(); ++it) {
      std::string b = (*it)[1];
      for (char& ch : b) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      bytes += (bytes.empty() ? "" : " ") + b;
    }
    EXPECT_EQ(bytes, found.front()[2].str() + " " + found.front()[3].str()) << gdb;
  }
}

TEST_F(SnapshotTest, TheThreadInformationListsEveryThreadWithoutResponse) {
  // The answers are used in order: the first lets the run attach to the process, the second
  // declines to open the finished report.
  testing_support::ScopedEnv answers("COBPLAT_MSGBOX_ANSWERS", "YES,NO");
  TargetChild child({"parent", "threads"});
  uint32_t pid = child.ready();
  // The thread ids are read from /proc before the run, because a no-response run ends the process
  // and its task folder goes with it.
  std::vector<std::string> tasks;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
    tasks.push_back(hex8(static_cast<uint32_t>(std::stoul(entry.path().filename().string()))));
  std::sort(tasks.begin(), tasks.end());
  // Makes sure the child has threads besides its main one, so the comparison is about a real list.
  ASSERT_GE(tasks.size(), 3u);
  std::string line = "faultreport -p " + std::to_string(pid) + " -r \"" + dir_.file("out") + "\"";
  std::filesystem::create_directory(dir_.file("out"));
  EXPECT_EQ(run_fault_report(std::u16string(line.begin(), line.end()), program_steps()), 0);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.file("out"))) files.push_back(entry.path());
  std::string report = only_report(files);
  size_t section = report.find("\r\n<<Thread Information>>\r\n");
  ASSERT_NE(section, std::string::npos) << report;
  std::string threads = report.substr(section);
  std::vector<std::string> listed;
  // Takes the thread id with the register line right after it, so each id counted is the head of a
  // thread's block and not a mention elsewhere.
  std::regex head("  Thread ID    : ([0-9A-F]{8})\r\n  Register     : RAX=");
  for (auto it = std::sregex_iterator(threads.begin(), threads.end(), head); it != std::sregex_iterator(); ++it)
    listed.push_back((*it)[1].str());
  // The report's order of threads is not part of the rule. Both lists are sorted, so a missing,
  // extra or repeated thread still shows as a difference.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, tasks) << threads;
  // Each thread's call stack, and its stack summary and dump by the
  // switches of those sections (both on), which no-response mode leaves out.
  EXPECT_EQ(report.substr(0, section).find("<<Stack Summary>>"), std::string::npos);
  for (const char* block : {" <Call Stack>", "<<Stack Summary>>", "<<Stack Dump>>"}) {
    size_t count = 0;
    for (size_t at = threads.find(block); at != std::string::npos; at = threads.find(block, at + 1)) ++count;
    EXPECT_EQ(count, tasks.size()) << block;
  }
}

TEST_F(SnapshotTest, AProcessOfOneThreadHasNoThreadInformation) {
  TargetChild child({"parent", "fault", "event"});
  std::string text = only_report(run_for(child, "-d NO"));
  // Shows that the report did get as far as the stack sections, so the missing thread section
  // below is not the result of a report cut short.
  EXPECT_NE(text.find("<<Stack Summary>>"), std::string::npos);
  EXPECT_EQ(text.find("<<Thread Information>>"), std::string::npos);
}

// Watch mode: the report program runs on a thread of its own while the
// child writes into its area once it is traced.
class WatchReportTest : public SnapshotTest {
 protected:
  // Runs one watch from start to end: starts the flow on a second thread, waits until the child is
  // traced, sends the writes one at a time, ends the child and returns the report. The size is
  // passed on as text, so a test can ask for one that the flow has to adjust.
  std::string watch_report(const std::vector<std::string>& writes, const std::string& size) {
    TargetChild child({"watch"});
    std::string event;
    uint32_t pid = child.ready(&event);
    // Drops the line's first five characters and keeps the address, which goes unchanged into the
    // -w option.
    std::string area = child.line().substr(5);
    std::filesystem::create_directory(dir_.file("out"));
    std::string line = "faultreport -p " + std::to_string(pid) + " -e " + event + " -!a -w " + area + "," + size + " -r \"" +
                       dir_.file("out") + "\"";
    // The flow blocks for as long as it watches, so this thread stays free to drive the child. The
    // lambda holds line and the fixture by reference and sets exit_code_, so nothing here may
    // leave the function or read that member before the join.
    std::thread report([&] { exit_code_ = run_fault_report(std::u16string(line.begin(), line.end()), program_steps()); });
    // The kernel shows TracerPid 0 until a tracer is attached. The writes wait for that, since one
    // sent earlier would go unseen.
    std::string status = "/proc/" + std::to_string(pid) + "/status";
    while (testing_support::read_file(status).find("TracerPid:\t0\n") != std::string::npos) usleep(10000);
    for (const std::string& write : writes) {
      child.say(write);
      // Waiting for the answer keeps the writes apart and in order, so block 1 belongs to the
      // first write and block 2 to the second.
      EXPECT_EQ(child.line(), "done " + write);
    }
    // The child ends when its input closes, which lets the watch finish. The join then has to come
    // before the folder is listed, as the report is complete only when the flow has returned.
    child.close_input();
    report.join();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("out"))) files.push_back(entry.path());
    return only_report(files);
  }
};

TEST_F(WatchReportTest, EachWriteIsANumberedBlockWithItsWriter) {
  std::string text = watch_report({"p0", "p5"}, "6");  // raised to 8 bytes
  EXPECT_NE(text.find("<<Summary>>\r\n Watched the writing of an area:\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Watch Size    : 8bytes\r\n"), std::string::npos);
  EXPECT_EQ(text.find("[Not written"), std::string::npos);
  // The groups are the block's number, the eight bytes after the write, the module and the symbol
  // of the writer. The lazy part skips the lines between module and symbol, however many there
  // are.
  std::regex block("\r\n<<([0-9]+)>>={81}\r\n  Watch Area : \\+0 \\+1 \\+2 \\+3 \\+4 \\+5 \\+6 \\+7\r\n"
                   " {15}((?:[0-9A-F]{2} ){8})\r\n  Thread ID    : [0-9A-F]{8}\r\n  Module File : ([^\r]+)\r\n"
                   "(?:  [^\r]*\r\n)*?  Symbol Relative Position : ([^\r]+)\\+[0-9A-F]{8}\r\n\r\n <Call Stack>\r\n\\[  1\\]");
  std::vector<std::smatch> blocks;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), block); it != std::sregex_iterator(); ++it) blocks.push_back(*it);
  ASSERT_EQ(blocks.size(), 2u) << text;
  EXPECT_EQ(blocks[0][1].str(), "1");
  EXPECT_EQ(blocks[1][1].str(), "2");
  EXPECT_EQ(blocks[0][2].str().substr(0, 3), "70 ");  // 'p' at byte 0, then at byte 5 too
  // A byte takes three characters in the row, two digits and a blank, so byte 5 starts at 5 * 3 =
  // 15. 70 is the letter p in ASCII.
  EXPECT_EQ(blocks[1][2].str().substr(15, 3), "70 ");
  for (const auto& b : blocks) {
    EXPECT_EQ(b[3].str(), std::string(ATTACH_TARGET));
    EXPECT_NE(testing::command_output("c++filt '" + b[4].str() + "'").find("own_write"), std::string::npos);
  }
}

TEST_F(WatchReportTest, AnAreaNeverWrittenGetsItsNotice) {
  // With no writes the child's input closes as soon as it is traced. A size of 4 is kept as given,
  // unlike the 6 that the test above sees raised to 8.
  std::string text = watch_report({}, "4");
  EXPECT_NE(text.find("  Watch Size    : 4bytes\r\n\r\n[Not written in the watch area.]\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("<<1>>"), std::string::npos);
}

TEST_F(SnapshotTest, ADumpThatCannotBeCompletedLeavesNoFile) {
  // Files may grow to 256 KiB only: the report fits, the dump does not.
  rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  // Starts from the present limits, so the hard limit stays as it is. Lowering that too could not
  // be undone by an ordinary user, and the restore below would fail.
  rlimit small = before;
  small.rlim_cur = 256 * 1024;
  // The limit applies to this whole process, in which the flow runs. By default SIGXFSZ would end
  // the test program at the first write past the limit; when it is ignored, the write fails with
  // EFBIG and the flow can report it.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  set_text("DumpFolder", dir_.file("out"));  // no second try elsewhere
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TargetChild child({"parent", "fault", "event"});
  auto files = run_for(child, "-d YES -o \"" + dir_.file("out") + "\"");
  // Put back straight after the run and ahead of the assertions, because a failed ASSERT leaves
  // the test at once and later tests would inherit the limit and the ignored signal.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".log");
  EXPECT_NE(boxes().find("THE OUTPUT TO DUMP FILE FAILED:"), std::string::npos) << boxes();
  // The system's own text for EFBIG, which shows that the box gives the cause and not just the
  // fact of the failure.
  EXPECT_NE(boxes().find("File too large"), std::string::npos);
}

TEST_F(SnapshotTest, DumpModesByEventKind) {
  struct Case {
    const char* child_mode;
    const char* dump_mode;
    bool dump;
  } cases[] = {
      {"fault", "NO", false},  {"fault", "YES", true},  {"fault", "ALL", true},
      {"notice", "NO", false}, {"notice", "YES", true},  // the notice asks for a dump
      {"notice", "ALL", true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_.file("out"));
    TargetChild child({"parent", c.child_mode, "event"});
    // The notice children end once their input is closed. The fault children get the same
    // treatment, so one loop serves both kinds.
    child.close_input();
    auto files = run_for(child, std::string("-d ") + c.dump_mode + " -o \"" + dir_.file("out") + "\"");
    EXPECT_EQ(files.size(), c.dump ? 2u : 1u) << c.child_mode << " " << c.dump_mode;
    // A run that went well must not leave a file under the .part extension, whether or not a dump
    // was asked for.
    for (const auto& file : files) EXPECT_NE(file.extension(), ".part");
  }
}

TEST_F(SnapshotTest, OutputInfoAndDetailLevelChooseTheSections) {
  std::string ci = dir_.file("ci.inf");
  std::ofstream(ci) << "LINE\n";
  // Set before any child is started, as a process receives its environment at its start.
  testing_support::ScopedEnv ci_entry("@ZEV_CIINF", ci.c_str());
  // output_info switches the sections one by one and level is the -i option. The rows show how
  // they combine: level 0 drops the environment sections even when they are switched on, level 1
  // shows them without the named file's lines, and level 2 adds those lines.
  struct Case {
    const char* output_info;
    const char* level;
    std::vector<const char*> present, absent;
  } cases[] = {
      {"1 0 1 0 1 0 1 0 1 0", "2", {"<<Summary>>", "<<Command Line>>", "<<STACK/HEAP", "<<Module List>>"},
       {"<<System Information>>", "<<Task List>>", "<<Execution Environment"}},
      {"1 1 1 1 1 1 1 1 1 1", "2", {"  @ZEV_CIINF : ", "    LINE\r\n"}, {}},
      {"1 1 1 1 1 1 1 1 1 1", "0", {"<<Command Line>>", "<<Module List>>"},
       {"<<Environment Variable>>", "<<Execution Environment"}},
      {"1 1 1 1 1 1 1 1 1 1", "1", {"<<Environment Variable>>", "<<Execution Environment"}, {"    LINE\r\n"}},
      {"0 1 0 0 0 0 0 0 0 0", "2", {"<<System Information>>"}, {"<<Summary>>", "<<Command Line>>", "<<Module List>>"}},
  };
  for (const Case& c : cases) {
    set_text("OutputInfo", c.output_info);
    std::filesystem::remove_all(dir_.file("out"));
    TargetChild child({"parent", "fault", "event"});
    std::string report = only_report(run_for(child, std::string("-d NO -i ") + c.level));
    for (const char* text : c.present) EXPECT_NE(report.find(text), std::string::npos) << c.output_info << " " << text;
    for (const char* text : c.absent) EXPECT_EQ(report.find(text), std::string::npos) << c.output_info << " " << text;
  }
}

TEST_F(SnapshotTest, OutputInfoLeavesTheSummaryOut) {
  // Two switches are given, both off, and the sections past the end of the value stay on. The
  // report is therefore still written, just without its summary.
  set_text("OutputInfo", "0 0");
  TargetChild child({"parent", "fault", "event"});
  std::string report = only_report(run_for(child, "-d NO"));
  EXPECT_EQ(report.find("<<Summary>>"), std::string::npos) << report;
  EXPECT_NE(boxes().find("EXCEPTION_ACCESS_VIOLATION(C0000005)"), std::string::npos);  // the result still names it
}

TEST_F(SnapshotTest, ANoResponseReportEndsTheProcessAfterItsQuestion) {
  testing_support::ScopedEnv answers("COBPLAT_MSGBOX_ANSWERS", "YES,NO");  // attach, then do not open the report
  testing_support::ScopedEnv secret("APP_PASSWORD", "hunter2");
  testing_support::ScopedEnv folders("@SNAP_DBGINFLIB", "/debug/info");
  testing_support::ScopedEnv odd("ODD_BYTES", "a\xff\xfe\x01" "b");
  std::string ci = dir_.file("ci inf.txt");
  {
    // The block closes the stream, which writes the file out before the report reads it. The
    // content covers a byte order mark, a secret on an indented line, a line of 1500 characters,
    // which the report breaks into 1039 + 461, and a last line without a line feed.
    std::ofstream file(ci, std::ios::binary);
    file << "\xEF\xBB\xBFUSER=me\n  DB_PASSWORD=s3cret\n" << std::string(1500, 'L') << "\nbin\x01\xff";
  }
  // The path contains a blank and the value has quotes and blanks around it, so the report finds
  // the file only if it trims and unquotes the value first.
  testing_support::ScopedEnv ci_entry("@ZEV_CIINF", ("  \"" + ci + "\"  ").c_str());
  testing_support::ScopedEnv odbc_entry("@ODBC_Inf", dir_.file("missing.inf").c_str());
  TargetChild child({"parent", "env"});
  uint32_t pid = child.ready();
  // There is no -e here: without an event the run is a diagnosis of a program that does not
  // respond, and so there is no exception number or detail section below.
  std::string line = "faultreport -p " + std::to_string(pid) + " -r \"" + dir_.file("out") + "\"";
  std::filesystem::create_directory(dir_.file("out"));
  EXPECT_EQ(run_fault_report(std::u16string(line.begin(), line.end()), program_steps()), 0);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.file("out"))) files.push_back(entry.path());
  std::string report = only_report(files);
  EXPECT_NE(report.find(" Diagnosed an application with no response:\r\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("Exception Number"), std::string::npos);
  EXPECT_EQ(report.find("<<Detail>>"), std::string::npos);
  EXPECT_NE(boxes().find("QTW0008I-I"), std::string::npos);
  // A parent sees the low eight bits of an exit code, so -1 arrives as 255.
  EXPECT_EQ(child.line(), "exit 255");  // ended with exit code -1

  // The machine, as the system's own tools name it.
  EXPECT_NE(report.find("\r\n<<System Information>>\r\n  Computer Name   : " +
                        testing::command_output("hostname") + "\r\n  User Name       : " +
                        testing::command_output("id -un") + "\r\n"), std::string::npos) << report;
  // The shell reads os-release itself, which takes care of the quotes that the file may have
  // around the name.
  std::string pretty = testing::command_output(". /etc/os-release && printf %s \"$PRETTY_NAME\"");
  EXPECT_NE(report.find("  Windows Version : " + pretty + "\r\n  Version Number  : " +
                        testing::command_output("uname -r") + "\r\n"), std::string::npos);
  // The environment: the secret masked, the debug folders left out, odd
  // bytes kept valid UTF-8; the process's own late entry.
  EXPECT_NE(report.find("\r\n<<Environment Variable>>\r\n"), std::string::npos);
  EXPECT_NE(report.find("  APP_PASSWORD=********\r\n"), std::string::npos);
  EXPECT_EQ(report.find("hunter2"), std::string::npos);
  EXPECT_EQ(report.find("/debug/info"), std::string::npos);
  EXPECT_NE(report.find("  ODD_BYTES=a???b\r\n"), std::string::npos);
  EXPECT_NE(report.find("  LATE_NAME=late value\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n<<Command Line>>\r\n  "), std::string::npos);
  // The process in the task list, its program in the module list at the
  // address its maps gave.
  char task[32];
  // The task list pads the id with blanks, not zeros, so hex8 would not fit here.
  std::snprintf(task, sizeof task, "  %8X attach_target\r\n", pid);
  EXPECT_NE(report.find(std::string("\r\n<<Task List>>\r\n")), std::string::npos);
  EXPECT_NE(report.find(task), std::string::npos);
  std::smatch module;
  ASSERT_TRUE(std::regex_search(report, module, std::regex("\r\n  ([0-9A-F]{16}) - ([0-9A-F]{16})  (/[^\r]*/attach_target)\r\n")));
  EXPECT_EQ(module[3], ATTACH_TARGET);
  EXPECT_NE(report.find("\r\n<<STACK/HEAP Information>>\r\n  Stack : "), std::string::npos);
  // The hook loaded but never told: empty names and zero modes. The named
  // file copied with its secret masked, its long line in pieces, its last
  // line without a line feed kept and its odd bytes replaced.
  EXPECT_NE(report.find("\r\n<<Execution Environment Information>>\r\n  Run-time System : \r\n"
                        "  Run-time Mode   : ASCII, SINGLE THREAD\r\n  Program Name    : NONE\r\n"
                        "  .ZEV File       : NONE\r\n\r\n  @ZEV_CIINF : " + ci + "\r\n    USER=me\r\n"
                        "      DB_PASSWORD=********\r\n    " + std::string(1039, 'L') + "\r\n    " +
                        std::string(461, 'L') + "\r\n    bin??\r\n    [EOF]\r\n\r\n  @ODBC_Inf : " +
                        dir_.file("missing.inf") + "\r\n    [Could not find the file.]\r\n"),
            std::string::npos) << report;
  EXPECT_EQ(report.find("s3cret"), std::string::npos);
  // The odd bytes from the environment and from the named file both reach this report, so it is a
  // fair test of the whole text's encoding.
  EXPECT_EQ(python_utf8_check(report), "ok");
}

TEST_F(SnapshotTest, AProcessEndingBeforeTheAttachEndsTheRunWithItsMessage) {
  TargetChild child({"fault"});
  std::string rest;
  uint32_t pid = child.ready(&rest);
  kill(static_cast<pid_t>(pid), SIGKILL);
  // Waits until the killed child is really gone. Without it the flow could still find the process
  // and the outcome would depend on timing.
  child.exit_code();
  std::string line = "faultreport -p " + std::to_string(pid) + " -e " + rest;
  // The cast keeps the low eight bits, as a process's exit status does: a return value of -5 would
  // count as 251.
  EXPECT_EQ(static_cast<uint8_t>(run_fault_report(std::u16string(line.begin(), line.end()), program_steps())), 251);
  bool ended = boxes().find("QTW0007I-U") != std::string::npos || boxes().find("QTW0006I-U") != std::string::npos;
  EXPECT_TRUE(ended) << boxes();
}

// The process ids ps shows now.
std::set<uint32_t> processes_ps_shows() {
  // "pid=" gives the column an empty heading, so the output is numbers alone, and the extraction
  // loop ends at the end of the text instead of at a title.
  std::istringstream ids(testing::command_output("ps -e -o pid="));
  std::set<uint32_t> pids;
  for (uint32_t pid = 0; ids >> pid;) pids.insert(pid);
  return pids;
}

TEST_F(SnapshotTest, ListModePrintsTheProcessesPsShows) {
  std::set<uint32_t> before = processes_ps_shows();
  // The report program is run here as a process of its own, since list mode writes to standard
  // output. Its command line comes through the environment variable set in front of the program's
  // path and names no process.
  std::string listed = testing::command_output("COBPLAT_COMMAND_LINE=faultreport " FAULTREPORT);
  std::set<uint32_t> after = processes_ps_shows();
  EXPECT_EQ(listed.rfind("  PID     Application\n\n", 0), 0u) << listed;
  // Every process ps shows before and after the listing lived through it
  // and is listed, init and this test among them; processes that come and
  // go in between (a busy machine has many) may or may not be.
  std::set<uint32_t> lived;
  // set_intersection needs both ranges sorted, which a std::set gives.
  std::set_intersection(before.begin(), before.end(), after.begin(), after.end(), std::inserter(lived, lived.end()));
  EXPECT_TRUE(lived.count(1) == 1 && lived.count(static_cast<uint32_t>(getpid())) == 1);
  EXPECT_GE(lived.size(), 2u);
  for (uint32_t pid : lived) {
    char line[16];
    // The line feed in front and the blank behind hold the id to its whole column. Process 26 is
    // searched as a right-aligned 1A, which the line of 21A cannot match.
    std::snprintf(line, sizeof line, "\n  %8X ", pid);
    EXPECT_NE(listed.find(line), std::string::npos) << pid;
  }
}

TEST(EnvironmentEntryTest, SecretsMaskedOthersKept) {
  // The name decides, in any letter case, and the mask has eight asterisks whatever the value's
  // length. MYPWD is masked but PWD, the working folder, is not. An entry without an equals sign,
  // or with an empty name, is returned unchanged.
  struct Case {
    const char* entry;
    const char* shown;
  } cases[] = {
      {"DB_PASSWORD=x", "DB_PASSWORD=********"}, {"db_passwd=x", "db_passwd=********"},
      {"MYPWD=a=b", "MYPWD=********"},           {"PWD=/home/u", "PWD=/home/u"},
      {"NOEQUALS", "NOEQUALS"},                  {"=C:=C:\\x", "=C:=C:\\x"},
      {"PASSWORD_HINT", "PASSWORD_HINT"},
      {"GITHUB_TOKEN=ghp_x", "GITHUB_TOKEN=********"},   {"AWS_SECRET_ACCESS_KEY=k", "AWS_SECRET_ACCESS_KEY=********"},
      {"OpenAI_Api_Key=sk", "OpenAI_Api_Key=********"},  {"SSH_AUTH_SOCK=/tmp/a", "SSH_AUTH_SOCK=/tmp/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(masked_environment_entry(c.entry), c.shown) << c.entry;
}

TEST(FileAccessTest, AFileIsReadOnlyWhenTheProcessUserMayReadIt) {
  testing_support::TempDir dir;
  std::string path = dir.file("settings.inf");
  std::ofstream(path) << "x\n";
  uint32_t owner = geteuid(), group = getegid();
  // The rows try the file's rights one class at a time: the owner, a stranger, a member of the
  // file's group through the second group in the list, and others. Adding 4242 gives ids that
  // differ from the file's. Unknown credentials are refused even for a file that everyone may
  // read.
  struct Case {
    mode_t mode;
    ProcessCredentials who;
    bool readable;
  } cases[] = {
      {0600, {true, owner, {group}}, true},
      {0600, {true, owner + 4242, {group + 4242}}, false},
      {0640, {true, owner + 4242, {group + 4242, group}}, true},
      {0604, {true, owner + 4242, {group + 4242}}, true},
      {0000, {true, 0, {0}}, true},  // the superuser
      {0644, {false, owner, {group}}, false},  // credentials unknown
  };
  for (const Case& c : cases) {
    chmod(path.c_str(), c.mode);
    EXPECT_EQ(readable_by(path, c.who), c.readable) << std::oct << c.mode << " uid " << std::dec << c.who.uid;
  }
  // A file that does not exist is not readable, not even for the superuser.
  EXPECT_FALSE(readable_by(dir.file("none"), {true, 0, {0}}));
  ProcessCredentials mine = process_credentials(static_cast<uint32_t>(getpid()));
  EXPECT_TRUE(mine.known);
  EXPECT_EQ(mine.uid, geteuid());
  EXPECT_NE(std::find(mine.groups.begin(), mine.groups.end(), getegid()), mine.groups.end());
}

TEST(EnvironmentValueTest, FirstEntryTrimmedAndUnquoted) {
  using namespace std::string_literals;
  // The form in which a process's environment is kept: entries ended by a zero byte and an empty
  // entry at the end. The s suffix keeps those zero bytes, where a plain literal would stop at the
  // first one. The name is found in lower case too, and the first entry wins over /second.
  std::string block = "A=1\0@zev_ciinf=  \"/a b/c.inf\"  \0@ZEV_CIINF=/second\0@ODBC_Inf=x=y\0\0"s;
  EXPECT_EQ(find_environment_value(block, "@ZEV_CIINF="), "/a b/c.inf");
  EXPECT_EQ(find_environment_value(block, "@ODBC_Inf="), "y");  // after the last '='
  EXPECT_EQ(find_environment_value(block, "@ZEV_ENTRYFILE="), "");
  // The shell spelling counts when the "@" form is not set, wherever it stands.
  std::string shell = "ZEV_ENTRYFILE=/shell.inf\0ZEV_CIINF=/shell\0@ZEV_CIINF=/at\0\0"s;
  EXPECT_EQ(find_environment_value(shell, "@ZEV_ENTRYFILE="), "/shell.inf");
  EXPECT_EQ(find_environment_value(shell, "@ZEV_CIINF="), "/at");
}

TEST(ExceptionNameTest, KnownCodesAndOthers) {
  EXPECT_STREQ(exception_name(0xC0000005), "EXCEPTION_ACCESS_VIOLATION");
  EXPECT_STREQ(exception_name(0xC0000017), "EXCEPTION_NO_MEMORY");
  // A code that the table does not hold gets a fixed name instead of a null pointer, so callers
  // can print the result without a check.
  EXPECT_STREQ(exception_name(0xE06D7363), "UNDEFINED_EXCEPTION");
}

TEST(OutputInfoTest, SwitchesByEvenPositionsAndShortValuesKeepTheRestOn) {
  // Switch n, counted from 0, is the character at position 2n, and it is on only for '1'. In "x 1
  // 2 1" positions 0, 2, 4 and 6 give off, on, off, on, and the six past the end stay on.
  // "0101010101" has a 0 at each of its five even positions, so five are off and five on.
  struct Case {
    const char* value;
    const char* expected;  // '1' on, '0' off, for the ten sections
  } cases[] = {
      {"1 1 1 1 1 1 1 1 1 1", "1111111111"},
      {"0 0", "0011111111"},
      {"1 0 1 0 1 0 1 0 1 0", "1010101010"},
      {"", "1111111111"},
      {"x 1 2 1", "0101111111"},
      {"0101010101", "0000011111"},  // the odd characters are never read
  };
  for (const Case& c : cases) {
    SectionSwitches switches = parse_output_info(c.value);
    std::string got;
    for (bool on : switches) got += on ? '1' : '0';
    EXPECT_EQ(got, c.expected) << c.value;
  }
}

TEST(OutputInfoTest, DebugFoldersSplitOutsideQuotes) {
  using namespace std::string_literals;
  // In the first row the quotes keep the semicolon inside /x;y, the blanks and the tab around the
  // folders are trimmed, and the empty parts between semicolons are dropped. The name matches in
  // any letter case, but the spelling without "@" does not count here. Of two entries the first is
  // used.
  struct Case {
    std::string block;
    std::vector<std::string> folders;
  } cases[] = {
      {"A=1\0@snap_dbginflib= \"/x;y\" ;\t/z ;;\0\0"s, {"/x;y", "/z"}},
      {"@SNAP_DBGINFLIB=\0\0"s, {}},
      {"A=1\0\0"s, {}},
      {"SNAP_DBGINFLIB=/no\0\0"s, {}},
      {"@SNAP_DBGINFLIB=/a\0@SNAP_DBGINFLIB=/b\0\0"s, {"/a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(dbginf_folders(c.block), c.folders) << c.block;
}

}  // namespace
}  // namespace faultreport
