// Compiled programs with indexed files at the user's handler, end to end:
// the statements go to the native indexed entry of librecdrivers.so, which
// hands every file whose ASSIGN value names EXFH to QTR5VIDF of the real
// libhandlerdrivers.so; the stand-in handler keeps the files in SQLite,
// which the tests read back with Python's sqlite3 module.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/indexed/tests/indexed_script.h"
#include "files/drivers/handler/tests/programs/handler_program_fixture.h"

namespace {

using namespace indexed_testing;
using testing_support::ScopedEnv;

constexpr uint8_t kStatus02 = 0x40;

class IndexedHandlerProgramTest : public handler_programs::HandlerProgramFixture {
 protected:
  void SetUp() override {
    HandlerProgramFixture::SetUp();
    pcb_->vector.QTR5VIXD = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIXD));
  }
  // A file at the handler: its physical name, then EXFH.
  static FileSpec at_handler(const std::string& name, uint8_t access = 3) {
    FileSpec spec;
    spec.name = "F" + name.substr(0, 3);
    spec.path = name + ",EXFH";
    spec.access_mode = access;
    return spec;
  }
  // The operation bytes of the handler's calls so far.
  std::vector<std::string> operations() const {
    std::vector<std::string> codes;
    std::ifstream in(log_path());
    for (std::string line; std::getline(in, line);) codes.push_back(line.substr(2, 2));
    return codes;
  }
  std::string last_operation() const {
    auto all = operations();
    return all.empty() ? "" : all.back();
  }
  // Rows of a query on a database the handler keeps, read by Python's
  // sqlite3 module: the columns of a row joined by '|', BLOBs as text.
  std::vector<std::string> rows(const std::string& name, const std::string& query) const {
    std::string program = "import sqlite3,sys\n"
                          "db=sqlite3.connect(sys.argv[1])\n"
                          "for r in db.execute(sys.argv[2]):\n"
                          " print('|'.join(c.decode() if isinstance(c,bytes) else str(c) for c in r))\n";
    std::string command = "python3 -c \"$PYPROGRAM\" '" + folder_.file(name) + "' \"$PYQUERY\"";
    ScopedEnv code("PYPROGRAM", program.c_str());
    ScopedEnv query_text("PYQUERY", query.c_str());
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      lines.push_back(line);
    }
    pclose(pipe);
    return lines;
  }
};

// One line each, so that a failure shows the lines that differ.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string indexed_gnucobol_lines() {
  std::ifstream in(INDEXED_SCRIPT_LINES);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(IndexedHandlerProgramTest, TheIndexedScriptGivesGnuCobolsStatusesAndRecords) {
  FileSpec sequential = at_handler("ix-sequential.dat", 1);
  sequential.name = "SEQIDX";
  IndexedProgram program(&area_, {at_handler("ix-dynamic.dat"), sequential});
  EXPECT_EQ(joined(play_indexed_script(program)), indexed_gnucobol_lines());
  EXPECT_EQ(rows("ix-dynamic.dat", "select data, k0 from records order by k0"),
            (std::vector<std::string>{"0001DATA-1|0001", "0002CHANGE|0002", "0003DATA-3|0003", "0005DATA-5|0005"}));
}

}  // namespace
