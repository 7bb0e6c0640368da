// QTR5VISB against the real core and the Btrieve interface library on
// SQLite files in a temporary folder: the request table, the file
// layout Create is given, the open modes, the status maps and the
// names of the ASSIGN clause.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/file_work_area.h"
#include "files/drivers/tests/acb_list.h"
#include "runtime/core/tests/run_unit_test.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace btreedriver;

// A file's blocks as a Btrieve driver lays them out: each ACB and RPL with
// this access method's extension behind it. The prime key has two parts
// (0-2 text, 3-4 numeric with trailing separate sign); the alternate key one
// (5-8 signed binary, duplicates).
struct Path {
  ACB acb{};
  BtrieveAcbExtension acb_ext{};
  RPL rpl{};
  BtrieveRplExtension rpl_ext{};
};
// The tests pass the access method only the address of an ACB or RPL and then read acb_ext
// themselves, so each extension has to begin at the byte where its block ends. A reordered member
// or padding between the two stops the compile here.
static_assert(offsetof(Path, acb_ext) == sizeof(ACB) && offsetof(Path, rpl_ext) == offsetof(Path, rpl) + sizeof(RPL));

// The blocks point at each other and into this object (assign's characters, detail, keys, parts,
// the RPLs), so a BtrFile must stay where it was built: a copy would still point into its source.
// It must also outlive each request made on it.
struct BtrFile {
  FileDescriptionBlock description{};
  FileControlBlock block{};
  std::string assign;
  char detail[10] = {};
  KeyDescriptor keys[2] = {};
  KeyComponent parts[3] = {};
  Path prime, alternate;

  BtrFile(std::string text, const char* kind = "KSDS") : assign(std::move(text)) {
    block.description = &description;
    std::memcpy(block.marker, "FMB1", 4);
    // The 2 and the 5 agree with the parts set next: two components, 3 + 2 = 5 bytes, the key
    // length that inquiry 4 answers later. The alternate key has one component of 4 bytes at
    // position 5.
    keys[0] = {0, 2, 5, 0, 0, 0, {}, 0};
    parts[0].position = 0, parts[0].length = 3;
    parts[1].position = 3, parts[1].length = 2, parts[1].attributes = 12, parts[1].sign_flags = 0xA0;
    keys[1] = {0, 1, 4, 1, 0, KEY_DUPLICATES, {}, 5};
    parts[2].position = 5, parts[2].length = 4, parts[2].attributes = 1, parts[2].sign_flags = 0x80;
    for (Path* path : {&prime, &alternate}) {
      ACB& acb = path->acb;
      // Copies exactly four characters without a terminating zero, so `kind` must have at least
      // four.
      std::memcpy(acb.kind_name, kind, 4);
      acb.rpl = &path->rpl;
      acb.name_source = 3;
      acb.assign_text = assign.data();
      acb.assign_length = static_cast<int16_t>(assign.size());
      acb.file = &block;
      acb.detail_text = detail;
      // Becomes the record length of a file the OPEN creates; inquiry 5 answers this 40.
      acb.maximum_record = 40;
      acb.alternate_key_count = 1;
      path->rpl.acb = &acb;
    }
    prime.acb.keys = &keys[0], prime.acb.key_components = &parts[0];
    // Starts at the third part, because each ACB counts its components from its own pointer; the
    // first two belong to the prime key.
    alternate.acb.keys = &keys[1], alternate.acb.key_components = &parts[2];
    // Only the alternate ACB has `prime` set. Statistics and key inquiries on it follow this
    // pointer to the prime ACB's position block and data buffer, so one Btrieve file serves both
    // paths.
    alternate.acb.prime = &prime.acb;
    output();
  }
  void output() { set(ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN, ACB_OPT2_OPTIONAL); }
  void input() { set(ACB_DIRECTION_INPUT, 0); }
  // Both ACBs take the same options, which have to be set before open(). A new BtrFile starts as
  // OPTIONAL output, so a test that wants another mode calls this or input() first.
  void set(uint32_t options_1, uint32_t options_2) {
    prime.acb.options_1 = alternate.acb.options_1 = options_1;
    prime.acb.options_2 = alternate.acb.options_2 = options_2;
  }
};

class BtrieveAccessTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    std::memcpy(frame_.mark, "CBL ", 4);
    frame_.control_area = &area_;
    rcb_->current_frame = &frame_;
    rcb_->program_control_area = &area_;
  }
  void TearDown() override {
    // Runs while the frame and the base fixture's control blocks still stand, since the request
    // goes through rcb_ and pcb_. Its answer is not checked: some tests have ended the client
    // already.
    visb(AM_END_CLIENT);
    rcb_->current_frame = nullptr;
    RunUnitTest::TearDown();
  }
  int32_t visb(int32_t request, void* third = nullptr, intptr_t fourth = 0, void* fifth = nullptr) {
    return QTR5VISB(rcb_, request, reinterpret_cast<intptr_t>(third), fourth, reinterpret_cast<intptr_t>(fifth),
                    reinterpret_cast<intptr_t>(pcb_));
  }
  btreedriver::VWA* vwa() const { return static_cast<btreedriver::VWA*>(pcb_->btrieve_access_area); }
  void prepare(Path& path) {
    // A failed ASSERT leaves only this helper: the test is marked failed, but open() still goes on
    // to its OPEN requests.
    ASSERT_EQ(visb(AM_INIT_ACB, &path.acb), 0);
    ASSERT_EQ(visb(AM_INIT_RPL, &path.rpl), 0);
  }
  // OPEN of the whole file as the indexed driver runs it: prime, then alternate.
  int32_t open(BtrFile& file) {
    prepare(file.prime);
    prepare(file.alternate);
    AcbList primes{&file.prime.acb};
    // This answer alone is returned. The alternate keys are requested even after the prime failed,
    // and their answer is dropped, so a 0 from open() says nothing about them.
    int32_t result = visb(AM_OPEN, primes.get());
    AcbList alternates{&file.alternate.acb};
    visb(AM_OPEN_ALTERNATES, alternates.get());
    return result;
  }
  int32_t close(BtrFile& file) {
    // Unlike OPEN, one request closes both paths, with the prime ACB first in the list.
    AcbList list{&file.prime.acb, &file.alternate.acb};
    return visb(AM_CLOSE, list.get());
  }
  int32_t inquire(ACB& acb, uint8_t selector) {
    // The selector travels in the ACB and the answer comes back in it; the request's own result
    // only tells that the inquiry was served, and is expected to be 0 even for a file that failed
    // to open.
    acb.sub_code = selector;
    EXPECT_EQ(visb(AM_QUERY_ACB, &acb), 0);
    return static_cast<int32_t>(acb.answer);
  }
  int32_t test(ACB& acb, uint8_t selector, uint8_t argument) {
    acb.sub_code = selector;
    // A test answers through the request's result: 0 for yes, -1 for no. Nothing is read back from
    // the ACB.
    acb.type_code = argument;
    return visb(AM_TEST_ACB, &acb);
  }
  std::string value(const std::string& name) { return folder_.file(name) + ",BTRV"; }
  testing_support::TempDir folder_;
  CBL_FRAME frame_{};
};

TEST_F(BtrieveAccessTest, DetailTextsAndRangeFlag) {
  // Ten places for the text and one more that must keep its blank, which shows a write past the
  // end.
  char text[11];
  struct Case {
    int32_t request;
    intptr_t code;
    int32_t result;
    const char* written;
    size_t length;
  } cases[] = {
      {AM_ACB_ERROR_TEXT, 0x7F15, 2, "ERFLD=7F15", 10},
      {AM_ACB_ERROR_TEXT, 12, 2, "ERFLD=C\0", 8},
      {AM_RPL_ERROR_TEXT, 2, 4, "FDBK=2\0", 7},
      {AM_RPL_ERROR_TEXT, 5, 4, "FDBK=5\0", 7},
      {AM_CODE_TEXT, 3, 0, "FD", 2},
  };
  for (const Case& c : cases) {
    std::memset(text, ' ', sizeof text);
    EXPECT_EQ(visb(c.request, text, c.code), c.result) << c.written;
    // Compared by length because the expected text can hold a zero byte: code 12 gives ERFLD=C and
    // a zero, 8 bytes, while 0x7F15 fills all ten places and leaves no room for a zero.
    EXPECT_EQ(std::string(text, c.length), std::string(c.written, c.length));
    EXPECT_EQ(text[10], ' ') << "nothing past the ten places";
    if (c.request == AM_ACB_ERROR_TEXT) {
      EXPECT_EQ(vwa()->range_flag, c.code == 0x7F15 ? -1 : 1);
    }
  }
}

TEST_F(BtrieveAccessTest, ReleaseRefusedWhileAFileWorkAreaLives) {
  FileControlBlock block{};
  void* area = nullptr;
  ASSERT_EQ(visb(AM_ALLOCATE_FWA, &area, 256, &block), 0);
  ASSERT_NE(area, nullptr);
  EXPECT_NE(pcb_->services_used & PCB_USED_BTRIEVE_ACCESS, 0);
  // The refused end must leave the area standing, so that the FWA can still be freed; the same
  // request then answers 0 and clears both the pointer and the used flag.
  EXPECT_EQ(visb(AM_END_CLIENT), -1);
  EXPECT_NE(vwa(), nullptr);
  EXPECT_EQ(visb(AM_FREE_FWA, area), 0);
  EXPECT_EQ(visb(AM_END_CLIENT), 0);
  EXPECT_EQ(vwa(), nullptr);
  EXPECT_EQ(pcb_->services_used & PCB_USED_BTRIEVE_ACCESS, 0);
}

TEST_F(BtrieveAccessTest, OutputCreatesTheFileFromTheKeyLayout) {
  BtrFile file(value("spec.btr"));
  ASSERT_EQ(open(file), 0);
  EXPECT_EQ(file.prime.acb.state, kStateCreate | kStateOpened);
  EXPECT_EQ(test(file.prime.acb, 130, 1), 0);
  EXPECT_EQ(test(file.prime.acb, 130, 2), -1);
  EXPECT_EQ(std::string(file.prime.acb.reported_kind, 4), "PEVO");
  EXPECT_EQ(file.prime.rpl.btrieve_routines->slot[0], &BtrieveCall);
  EXPECT_EQ(file.prime.rpl.btrieve_routines->slot[1], nullptr);
  // The first inquiry for statistics runs Stat, whose answer stays in acb_ext.data, so it has to
  // come before the byte comparison below. A new file has no records (2), the declared length (5)
  // and no variable records (7).
  EXPECT_EQ(inquire(file.prime.acb, 2), 0);
  EXPECT_EQ(inquire(file.prime.acb, 5), 40);
  EXPECT_EQ(inquire(file.prime.acb, 7), 0);
  // What Stat answers is the layout Create was given (packed with
  // Python's struct: header, then three 16-byte segments).
  const char* expected =
      "28000010020000000000000000000000010003001001000000000000000000000400020000010000000011000000000006000400030100000000010000000000";
  std::string stored;
  // 64 bytes are the 16-byte header and three segments of 16: two for the prime key and one for
  // the alternate.
  for (int i = 0; i < 64; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", file.prime.acb_ext.data[i]);
    stored += digits;
  }
  EXPECT_EQ(stored, expected);
  // The keys, asked out of order: the alternate key first.
  EXPECT_EQ(inquire(file.alternate.acb, 3), 5);
  // To reach key 1 the walk steps over the prime key's segments: entry 0 is flagged as continued,
  // entry 1 ends the key, so entry 2 is the first of the alternate. Only its 4 bytes are added up.
  EXPECT_EQ(inquire(file.alternate.acb, 4), 4);
  EXPECT_EQ(test(file.alternate.acb, 129, ACB_TYPE_PRIME_KEY_TEST), -1);
  EXPECT_EQ(inquire(file.prime.acb, 3), 0);
  // The lengths of both segments, 3 + 2; the sum stops at the first segment not flagged as
  // continued.
  EXPECT_EQ(inquire(file.prime.acb, 4), 5);
  EXPECT_EQ(test(file.prime.acb, 129, ACB_TYPE_PRIME_KEY_TEST), 0);
  for (uint8_t kind : {0, 1, 2, 3}) EXPECT_EQ(test(file.prime.acb, 129, kind), 0) << int(kind);
  EXPECT_EQ(test(file.prime.acb, 129, 17), -1);
  EXPECT_EQ(close(file), 0);
  EXPECT_EQ(file.prime.acb_ext.open_state, kClosed);
}

TEST_F(BtrieveAccessTest, AbsentFiles) {
  BtrFile absent(value("absent.btr"));
  absent.input();
  EXPECT_EQ(open(absent), -1);
  // The failed ACB can still be asked for its mapped result, though not for statistics or key
  // information, which end the run on a failed file.
  EXPECT_EQ(inquire(absent.prime.acb, 1), AMC_NOT_FOUND);
  EXPECT_EQ(absent.prime.acb.state, kStateFailed);
  // I-O of an OPTIONAL file: created by the OPEN.
  BtrFile optional(value("optional.btr"));
  optional.set(ACB_DIRECTION_INPUT_OUTPUT | 0x04, ACB_OPT2_OPTIONAL);
  EXPECT_EQ(open(optional), 0);
  EXPECT_EQ(test(optional.prime.acb, 130, 1), 0);
  EXPECT_EQ(close(optional), 0);
}

TEST_F(BtrieveAccessTest, OpenModes) {
  struct Case {
    uint32_t options_1, options_2;
    // Not handed to the access method: only whether it is 0 counts, which decides if the second
    // OPEN below must succeed.
    int32_t mode;
  } cases[] = {
      {0x02000000, ACB_OPT2_EXCLUSIVE, -4}, {0x02000000, 0x20000000, -4}, {0x01000000, 0x40000000, -4},
      {0x02000000, 0x40000000, 0},          {0x02000000, 0x80000000, 0},  {0x02000000, 0, 0},
      {0x03000000, 0, -4},
  };
  int n = 0;
  for (const Case& c : cases) {
    BtrFile file(value("mode" + std::to_string(n++) + ".btr"));
    file.output();
    // The file is created and closed first, because the options under test carry no OPTIONAL flag
    // and an absent file would fail the OPEN whatever its mode.
    ASSERT_EQ(open(file), 0);
    ASSERT_EQ(close(file), 0);
    file.set(c.options_1, c.options_2);
    ASSERT_EQ(open(file), 0);
    // A second, normal open of the same file succeeds only when the first is not exclusive.
    BtrFile other(file.assign);
    other.input();
    int32_t second = open(other);
    EXPECT_EQ(second == 0, c.mode == 0) << c.options_1 << " " << c.options_2;
    if (second == 0) close(other);
    close(file);
  }
}

TEST_F(BtrieveAccessTest, StatusMaps) {
  BtrFile file(value("maps.btr"));
  ASSERT_EQ(open(file), 0);
  struct Case {
    const char* kind;
    uint8_t request_kind;
    int32_t status, mapped;
  } rpl_cases[] = {
      {"KSDS", 0x10, 4, AMC_NOT_FOUND},  {"KSDS", 0x10, 5, AMC_DUPLICATE}, {"ESDS", 0x10, 5, 5},
      {"KSDS", 0x50, 9, AMC_NOT_FOUND},  {"KSDS", 0x20, 9, AMC_NO_SPACE},  {"ESDS", 0x10, 9, AMC_END_OF_FILE},
      {"KSDS", 0x20, 18, AMC_NO_SPACE},  {"KSDS", 0x10, 84, 0x7F14},       {"KSDS", 0x10, 28, AMC_NO_SPACE},
      {"KSDS", 0x10, 107, AMC_NOT_ASSIGNED}, {"KSDS", 0x10, 22, 22},
  };
  for (const Case& c : rpl_cases) {
    // The kind is changed under the open file because the same status maps by kind and request: 9
    // is not found for KSDS with 0x50, no space for KSDS with 0x20, and end of file for ESDS with
    // 0x10.
    std::memcpy(file.prime.acb.kind_name, c.kind, 4);
    file.prime.rpl.request_kind = c.request_kind;
    // The status is planted, not caused by a Btrieve call, so each row tests the mapping alone.
    file.prime.rpl.result = c.status;
    file.prime.rpl.sub_code = 1;
    EXPECT_EQ(visb(AM_QUERY_RPL, &file.prime.rpl), 0);
    EXPECT_EQ(file.prime.rpl.answer, c.mapped) << c.kind << " " << c.status;
    // Asking for the result also clears it, so a status is reported once.
    EXPECT_EQ(file.prime.rpl.result, 0);
  }
  // Puts back the kind the file was opened with before the ACB cases and the CLOSE.
  std::memcpy(file.prime.acb.kind_name, "KSDS", 4);
  struct AcbCase {
    ACB* acb;
    int32_t status, mapped;
  } acb_cases[] = {
      {&file.prime.acb, 9, AMC_INVALID_STRUCTURE}, {&file.prime.acb, 12, AMC_NOT_FOUND},
      {&file.prime.acb, 17, AMC_NO_SPACE},         {&file.prime.acb, 28, 0x7F08},
      {&file.prime.acb, 85, 0x7F19},               {&file.prime.acb, 88, 0x7F19},
      {&file.prime.acb, 101, 101},                 {&file.alternate.acb, 101, AMC_END_OF_FILE},
      {&file.prime.acb, 46, 46},
  };
  for (const AcbCase& c : acb_cases) {
    c.acb->result = c.status;
    EXPECT_EQ(inquire(*c.acb, 1), c.mapped) << c.status;
  }
  // The planted statuses did not come from the file; the prime ACB goes back to no error before
  // CLOSE is expected to answer 0.
  file.prime.acb.result = 0;
  EXPECT_EQ(close(file), 0);
}

TEST_F(BtrieveAccessTest, AssignNames) {
  // A quoted name with a blank, a blank before the comma and the keyword.
  std::string quoted = "\"" + folder_.file("my file.btr") + "\" ,BTRV";
  struct Case {
    uint8_t kind;
    std::string text;
  } cases[] = {{0, "BTRFILE"}, {3, quoted}, {4, "   " + quoted + "   "}};
  // Must live through the loop: the kind 0 case gives only the name BTRFILE, and the path comes
  // from this environment variable.
  testing_support::ScopedEnv option("BTRFILE", quoted.c_str());
  for (const Case& c : cases) {
    BtrFile file(c.text);
    for (Path* path : {&file.prime, &file.alternate}) path->acb.name_source = c.kind;
    ASSERT_EQ(open(file), 0) << c.text;
    // All three sources must give the same path, with the quotes, outer blanks and keyword gone
    // and the blank inside the name kept.
    EXPECT_EQ(std::string(file.prime.acb.resolved_name), folder_.file("my file.btr"));
    close(file);
  }
  BtrFile literal("");
  std::string name = folder_.file("literal.btr");
  literal.prime.acb.name_source = 1;
  literal.prime.acb.own_name = name.c_str();
  // The length is cut to 8 bits, so the path of the temporary folder and file must stay within 255
  // characters.
  literal.prime.acb.own_name_length = static_cast<uint8_t>(name.size());
  ASSERT_EQ(open(literal), 0);
  EXPECT_EQ(literal.prime.acb_ext.name_source, 253);
  close(literal);
  BtrFile unset("");
  unset.prime.acb.name_source = 0;
  const char identifier[] = "NO_SUCH_BTRIEVE_OPTION";
  unset.prime.acb.assign_text = identifier;
  // Leaves out the terminating zero that sizeof counts.
  unset.prime.acb.assign_length = sizeof identifier - 1;
  EXPECT_EQ(open(unset), -1);
  EXPECT_EQ(unset.prime.acb.result, AMC_NOT_ASSIGNED);
  // A kind-4 name longer than the name buffer is refused, not cut.
  BtrFile longer(std::string(1100, 'x') + ",BTRV");
  longer.prime.acb.name_source = 4;
  EXPECT_EQ(open(longer), -1);
  EXPECT_EQ(longer.prime.acb.result, AMC_NOT_ASSIGNED);
}

TEST_F(BtrieveAccessTest, RefusesWhatBtrieveCannotHoldWhole) {
  BtrFile wide(value("wide.btr"));
  // Btrieve calls carry data lengths in 16 bits, where 70000 would shrink to 4464; the OPEN has to
  // refuse it instead.
  wide.prime.acb.maximum_record = 70000;
  EXPECT_EQ(open(wide), -1);
  EXPECT_EQ(inquire(wide.prime.acb, 1), 0x7F08);
  // 120 key segments do not fit the 1,920-byte data buffer.
  BtrFile many(value("many.btr"));
  // With 16 bytes for the header and 16 for each segment, these alone need 16 + 120 * 16 = 1,936
  // bytes, just over the buffer.
  std::vector<KeyComponent> parts(120);
  for (int i = 0; i < 120; ++i) parts[i].position = static_cast<uint16_t>(i), parts[i].length = 1;
  many.keys[0].component_count = 120;
  many.prime.acb.key_components = parts.data();
  // Long enough to hold all key positions 0 to 119, so the refusal comes from the size of the
  // layout and not from a key outside the record.
  many.prime.acb.maximum_record = 200;
  EXPECT_EQ(open(many), -1);
  EXPECT_EQ(inquire(many.prime.acb, 1), AMC_INVALID_STRUCTURE);
}

// Statuses and codes outside the lists: a result, never a write past the
// detail text, under the sanitizers.
TEST_F(BtrieveAccessTest, MutatedStatusesGiveResults) {
  BtrFile file(value("mutated.btr"));
  ASSERT_EQ(open(file), 0);
  // A fixed seed, so a failing status comes up again on the next run.
  std::mt19937 random(68);
  for (int i = 0; i < 2000; ++i) {
    auto status = static_cast<int32_t>(random());
    file.prime.rpl.request_kind = static_cast<uint8_t>(random());
    file.prime.rpl.result = status;
    file.prime.rpl.sub_code = 1;
    EXPECT_EQ(visb(AM_QUERY_RPL, &file.prime.rpl), 0);
    // Planted in the alternate ACB, which leaves the prime ACB's result alone for the CLOSE at the
    // end.
    file.alternate.acb.result = status;
    inquire(file.alternate.acb, 1);
    char text[11];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(visb(i % 2 == 0 ? AM_ACB_ERROR_TEXT : AM_RPL_ERROR_TEXT, text, status), i % 2 == 0 ? 2 : 4);
    EXPECT_EQ(text[10], '#');
  }
  file.prime.acb.override_code = 0;
  EXPECT_EQ(close(file), 0);
}

using BtrieveAccessDeathTest = BtrieveAccessTest;

TEST_F(BtrieveAccessDeathTest, FatalReportsEndTheRun) {
  BtrFile file(value("fatal.btr"));
  ASSERT_EQ(open(file), 0);
  struct Case {
    int32_t request;
    void* block;
    intptr_t code;
    uint8_t selector;
    const char* insert;
  } cases[] = {
      {AM_QUERY_ACB, &file.prime.acb, 0, 99, "SYS=NONE    ,FILE=PEVO,BLK=[0-9A-F]{8},ERR=14000000"},
      {AM_TEST_ACB, &file.prime.acb, 0, 7, "ERR=17000000"},
      {77, &file.prime.acb, 0, 0, "FILE=NONE,BLK=[0-9A-F]{8},REQ=01000000"},
      {AM_INTERNAL_ERROR_PCB, nullptr, 12, 0, "SYS=NONE    ,FILE=NONE,BLK=00000000,ERR=0C000000"},
      {AM_CHANGE_ACB, &file.prime.acb, 0, 0, "ERR=13000000"},
  };
  for (const Case& c : cases) {
    file.prime.acb.sub_code = c.selector;
    // Each request runs in a child process, so the run that ends there leaves this one's file open
    // for the next case. BLK is matched as any eight digits because block addresses vary; codes
    // appear low byte first, so 12 reads 0C000000.
    EXPECT_EXIT(visb(c.request, c.block, c.code), testing::ExitedWithCode(255), c.insert);
  }
  // Stat on a file closed under the access method: the system form with
  // the Btrieve status's digits in memory order.
  ASSERT_EQ(close(file), 0);
  // Makes the closed ACB look open, so that the inquiry gets as far as Stat. No statistics were
  // loaded in this process before, so the call is really made and fails with status 3, shown as
  // SYS=03000000.
  file.prime.acb.state = kStateOpened;
  file.prime.acb.sub_code = 2;
  EXPECT_EXIT(visb(AM_QUERY_ACB, &file.prime.acb), testing::ExitedWithCode(255),
              "SYS=03000000,FILE=PEVO,BLK=[0-9A-F]{8},ERR=23000000");
}

}  // namespace
