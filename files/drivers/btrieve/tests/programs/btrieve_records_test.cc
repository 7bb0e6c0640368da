// Record operations on indexed files in Btrieve, end to end through the
// native indexed entry and the operation slots QTR5VIDB installs: the
// shared indexed script against GnuCOBOL's statuses, the driver's own
// checks and positioning rules as tables of statements, and the program's
// record area kept where the driver only looks a record up.
#include <fstream>
#include <iterator>

#include "files/drivers/btrieve/tests/programs/btrieve_program_fixture.h"
#include "files/drivers/indexed/tests/indexed_script.h"

namespace btrieve_programs {
namespace {

constexpr uint8_t kReadPrevious = 0x01, kFirst = 0x02, kReversed = 0x04;
constexpr uint8_t kLess = 0x60, kNotGreater = 0x70;

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Statuses of a run of statements, with the record after each successful
// READ: "00 0001AAAone", "10", ...
class Journal {
 public:
  explicit Journal(IndexedProgram& program, size_t n = 0) : program_(program), n_(n) {}
  Journal& operator()(const std::string& status) {
    text_ += (text_.empty() ? "" : " | ") + status;
    return *this;
  }
  Journal& read(const std::string& status) {
    return (*this)(status == "00" ? status + " " + program_.record_text(n_) : status);
  }
  const std::string& text() const { return text_; }

 private:
  IndexedProgram& program_;
  size_t n_;
  std::string text_;
};

TEST_F(BtrieveProgramTest, TheIndexedScriptGivesGnuCobolsStatusesAndRecords) {
  FileSpec sequential = in_btrieve("ix-sequential", 1);
  sequential.name = "SEQIDX";
  IndexedProgram program(&area_, {in_btrieve("ix-dynamic"), sequential});
  std::ifstream in(INDEXED_SCRIPT_LINES);
  std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(joined(play_indexed_script(program)), expected);
  EXPECT_EQ(work_areas_out(), 0u);
}

}  // namespace
}  // namespace btrieve_programs
