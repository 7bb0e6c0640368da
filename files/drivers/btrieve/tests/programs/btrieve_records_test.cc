// Record operations on indexed files in Btrieve, end to end through the
// native indexed entry and the operation slots QTR5VIDB installs: the
// shared indexed script against GnuCOBOL's statuses, the driver's own
// checks and positioning rules as tables of statements, and the program's
// record area kept where the driver only looks a record up.
#include <fstream>
#include <iterator>
#include <memory>

#include "files/drivers/btrieve/tests/programs/btrieve_program_fixture.h"
#include "files/drivers/indexed/tests/indexed_edges.h"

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

// A file of 10-byte records, the prime key the first `key` bytes, filled
// through OPEN OUTPUT in sequential access.
IndexedProgram& filled(std::unique_ptr<IndexedProgram>& holder, PROGRAM_CONTROL_AREA* area, FileSpec spec,
                       const std::vector<std::string>& records) {
  holder = std::make_unique<IndexedProgram>(area, std::vector<FileSpec>{spec});
  EXPECT_EQ(holder->open(kOutput), "00");
  for (const std::string& record : records) EXPECT_EQ(holder->write(record), "00") << record;
  EXPECT_EQ(holder->close(), "00");
  return *holder;
}

// START on a 6-byte key with a 2-byte key: the rest of the key is 0x00,
// or 0xFF for "greater" and "not greater"; an equal START whose record
// begins otherwise finds none. START leaves the record area as it was.
TEST_F(BtrieveProgramTest, StartWithAShortKeyPadsItByTheRelation) {
  FileSpec spec = in_btrieve("short-keys");
  spec.keys = {{{{0, 6}}}};
  std::unique_ptr<IndexedProgram> holder;
  IndexedProgram& program =
      filled(holder, &area_, spec, {"AA0000aaaa", "AB0000bbbb", "AB9999cccc", "AC0000dddd"});
  struct Row {
    const char* key;
    uint8_t phrase;
    const char* outcome;
  };
  const Row rows[] = {
      {"AB", kNotLess, "00 AB0000bbbb"},  {"AB", kGreater, "00 AC0000dddd"},
      {"AB", kEqual, "00 AB0000bbbb"},    {"AB", kNotGreater, "00 AB9999cccc"},
      {"AB", kLess, "00 AA0000aaaa"},     {"AD", kEqual, "23"},
      {"AB", kFirst, "00 AA0000aaaa"},    {"AB", kFirst | kReversed, "00 AC0000dddd"},
  };
  ASSERT_EQ(program.open(kInput), "00");
  for (const Row& row : rows) {
    program.set_record("ZZZZZZkept");
    std::string status = program.start(row.key, row.phrase);
    std::string kept = program.record_text().substr(2);
    EXPECT_EQ(kept, "ZZZZkept") << row.key << " " << int(row.phrase) << ": START keeps the record area";
    std::string outcome = status == "00" ? (program.read_next() == "00" ? "00 " + program.record_text() : "read")
                                         : status + (status == "23" ? "" : " " + result_text(program.block()));
    EXPECT_EQ(outcome, row.outcome) << row.key << " " << int(row.phrase);
  }
  EXPECT_EQ(program.start("AD", kEqual), "23");
  EXPECT_EQ(result_text(program.block()), "18 *NO REC*  ");
  EXPECT_EQ(program.close(), "00");
}

// A reversed START: READ NEXT fetches the record START found and then goes
// backwards; READ PREVIOUS after it goes forwards.
TEST_F(BtrieveProgramTest, AReversedStartTurnsTheDirectionOfReadNextAndPrevious) {
  std::unique_ptr<IndexedProgram> holder;
  IndexedProgram& program =
      filled(holder, &area_, in_btrieve("reversed"), {"0001a", "0002b", "0003c", "0004d"});
  ASSERT_EQ(program.open(kInput), "00");
  Journal journal(program);
  journal.read(program.read_next());
  journal(program.start("0003", kNotLess | kReversed));
  for (int i = 0; i < 4; ++i) journal.read(program.read_next());
  journal(program.start("0002", kNotLess | kReversed));
  for (int i = 0; i < 4; ++i) journal.read(program.read_next(0, kReadPrevious));
  EXPECT_EQ(journal.text(),
            "00 0001a      | 00 | 00 0003c      | 00 0002b      | 00 0001a      | 10 | 00 | 00 0002b      | "
            "00 0003c      | 00 0004d      | 10");
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(result_text(program.block()), "34 AT-END    ");
  EXPECT_EQ(program.close(), "00");
}

// The checks of WRITE in sequential access, OPEN OUTPUT: ascending prime
// keys (equal ones where the key allows duplicates, and all-zero bytes
// are not above the start), the record's length, and no WRITE after the
// file ran out of space.
TEST_F(BtrieveProgramTest, SequentialWriteChecksTheOrderTheLengthAndTheBoundary) {
  struct Row {
    const char* name;
    bool duplicates;
    std::vector<std::string> records;   // "" a record of length 0, "!" after the no-space mark
    const char* statuses;
    const char* last_result;
  };
  const std::string zeros(4, '\0');
  const Row rows[] = {
      {"descending", false, {"0005", "0003"}, "00 21", "16 *NO ASEND*"},
      {"equal-unique", false, {"0005", "0005"}, "00 21", "16 *NO ASEND*"},
      {"equal-duplicates", true, {"0005", "0005", "0004"}, "00 00 21", "16 *NO ASEND*"},
      {"all-zero", false, {zeros + "x"}, "21", "16 *NO ASEND*"},
      {"empty-record", false, {""}, "44", "53 INV-LEN   "},
      {"boundary", false, {"0001", "!0002"}, "00 24", "44 *BOUNDARY*"},
  };
  for (const Row& row : rows) {
    FileSpec spec = in_btrieve(row.name, 1);
    spec.keys = {{{{0, 4}}, row.duplicates}};
    IndexedProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kOutput), "00") << row.name;
    std::string statuses;
    for (const std::string& record : row.records) {
      if (record == "") {
        program.set_record("0001");
        program.block()->record_length = 0;
        statuses += program.run(FILE_WRITE, 0);
      } else if (record[0] == '!') {
        static_cast<FileWorkArea*>(program.block()->work_area)->state_flags |= FWA_NO_SPACE;
        statuses += program.write(record.substr(1));
      } else {
        statuses += program.write(record);
      }
      statuses += " ";
    }
    statuses.pop_back();
    EXPECT_EQ(statuses, row.statuses) << row.name;
    EXPECT_EQ(result_text(program.block()), row.last_result) << row.name;
    EXPECT_EQ(program.close(), "00");
  }
}

// OPEN EXTEND of a file with records: a key below the highest stored one
// is refused and the record area still holds the record being written; a
// higher one is inserted, and later WRITEs only follow the last written.
TEST_F(BtrieveProgramTest, ExtendChecksTheOrderAgainstTheStoredKeysOnce) {
  FileSpec spec = in_btrieve("extend", 1);
  std::unique_ptr<IndexedProgram> holder;
  IndexedProgram& program = filled(holder, &area_, spec, {"0002b", "0004d"});
  ASSERT_EQ(program.open(kExtend), "00");
  EXPECT_EQ(program.write("0003lower"), "21");
  EXPECT_EQ(result_text(program.block()), "16 *NO ASEND*");
  EXPECT_EQ(program.record_text(), "0003lower ") << "the refused record is not overwritten";
  EXPECT_EQ(program.write("0005e"), "00");
  EXPECT_EQ(program.write("0006f"), "00");
  EXPECT_EQ(program.write("0005again"), "21");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInput), "00");
  Journal journal(program);
  for (int i = 0; i < 5; ++i) journal.read(program.read_next());
  EXPECT_EQ(journal.text(), "00 0002b      | 00 0004d      | 00 0005e      | 00 0006f      | 10");
  EXPECT_EQ(program.close(), "00");
}

// REWRITE and DELETE in sequential access need the READ before them and
// the same prime key; the end of the file comes once, then "AT-END".
TEST_F(BtrieveProgramTest, SequentialRewriteAndDeleteFollowARead) {
  FileSpec spec = in_btrieve("sequential", 1);
  std::unique_ptr<IndexedProgram> holder;
  IndexedProgram& program = filled(holder, &area_, spec, {"0001a", "0002b"});
  ASSERT_EQ(program.open(kInputOutput), "00");
  // Each statement's FILE STATUS, and the result of those that fail (the
  // detail text keeps what earlier statements left where it is not set).
  std::string journal;
  auto step = [&](const std::string& status) {
    journal += status + (status == "00" ? "" : " " + result_text(program.block()).substr(0, 12)) + " | ";
  };
  step(program.rewrite("0001x"));
  step(program.run(FILE_DELETE, 0));
  step(program.read_next());
  step(program.rewrite("0002x"));
  step(program.read_next());
  step(program.rewrite("0002new"));
  step(program.read_next());
  step(program.read_next());
  EXPECT_EQ(journal,
            "43 31 NO-READ   | 43 31 NO-READ   | 00 | 21 15 *KEY-CHG* | 00 | 00 | 10 10 *AT END*  | 46 34 AT-END    | ");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInputOutput), "00");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.run(FILE_DELETE, 0), "00");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.record_text(), "0002new   ");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(program.close(), "00");
}

// Keyed REWRITE and DELETE that look their record up move Btrieve's
// current record: READ NEXT on an alternate key with duplicates goes back
// to the run of equal keys, and refuses ("POS-ERROR ") to go on inside it
// beyond the first. The lookup leaves the record area as it was.
TEST_F(BtrieveProgramTest, KeyedChangesThenReadNextOnAnAlternateKeyWithDuplicates) {
  FileSpec spec = in_btrieve("alternate");
  spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
  std::unique_ptr<IndexedProgram> holder;
  IndexedProgram& program =
      filled(holder, &area_, spec, {"0001BBBa", "0002BBBb", "0003BBBc", "0004CCCd", "0005CCCe"});
  ASSERT_EQ(program.open(kInputOutput), "00");
  Journal journal(program);
  journal(program.start("BBB", kEqual, 0, 1, 4));
  journal.read(program.read_next());
  journal(program.remove("0005"));
  EXPECT_EQ(program.record_text().substr(4), "BBBa  ") << "the lookup leaves the record area";
  journal.read(program.read_next());
  journal(program.rewrite("0004CCCnew"));
  journal.read(program.read_next());
  journal(result_text(program.block()));
  journal.read(program.read_next());
  EXPECT_EQ(journal.text(), "00 | 00 0001BBBa   | 00 | 00 0002BBBb   | 00 | 46 | 35 POS-ERROR  | 46");
  // A START begins a new run.
  EXPECT_EQ(program.start("CCC", kEqual, 0, 1, 4), "00");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.record_text(), "0004CCCnew");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(program.close(), "00");
}

// A WRITE, or a REWRITE or DELETE by key, makes the record it changed
// Btrieve's current one; READ NEXT on the prime key still goes on from the
// record last read, as the file position says, not from the changed one.
// A READ NEXT straight after a READ goes on without looking back.
TEST_F(BtrieveProgramTest, ReadNextOnThePrimeKeyGoesOnFromTheRecordLastRead) {
  FileSpec spec = in_btrieve("prime-next");
  spec.keys = {{{{0, 4}}}};
  std::unique_ptr<IndexedProgram> holder;
  IndexedProgram& program = filled(holder, &area_, spec, {"0001a", "0002b", "0004d", "0006f", "0008h", "0009i"});
  ASSERT_EQ(program.open(kInputOutput), "00");
  Journal journal(program);
  journal(program.start("0001", kEqual));
  journal.read(program.read_next());
  journal(program.write("0003c"));
  journal.read(program.read_next());
  journal(program.write("0005e"));
  journal(program.rewrite("0006F"));
  journal.read(program.read_next());
  journal.read(program.read_next());
  journal(program.remove("0009"));
  journal.read(program.read_next());
  journal.read(program.read_next());
  EXPECT_EQ(journal.text(),
            "00 | 00 0001a      | 00 | 00 0002b      | 00 | 00 | 00 0003c      | 00 0004d      | 00 | "
            "00 0005e      | 00 0006F     ");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(BtrieveProgramTest, EdgeStatementsGiveGnuCobolsStatusesSaveTheListedDifferences) {
  FileSpec indexed = in_btrieve("edges");
  indexed.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
  FileSpec sequential = in_btrieve("edges-seq", 1);
  sequential.name = "SQ";
  IndexedProgram program(&area_, {indexed, sequential});
  // The same intended differences as the ISAM driver's (START KEY < reads
  // downwards after it: Get Previous).
  std::vector<std::string> expected = edge_reference_lines(ISAM_EDGE_LINES);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(joined(edge_lines(program)), joined(expected));
}

}  // namespace
}  // namespace btrieve_programs
