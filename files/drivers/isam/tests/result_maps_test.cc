// The open-error map (inquiry 1), the record-error map (request 36), the
// detail texts (60, 64, 68) and the fatal reports with message 400.
#include <functional>

#include "files/drivers/isam/tests/isam_test_fixture.h"
#include "testing/child_exit.h"

namespace isam_testing {
namespace {

using namespace isamdrivers;

TEST_F(IsamTest, OpenErrorMap) {
  IsamFile file(value("A"));
  IsamFile base(value("A"));
  prepare(file);
  struct Case {
    int32_t feedback;
    bool based;
    uint8_t status;
    uint8_t statement;
    int32_t mapped;
  } cases[] = {
      {3, true, '0', FILE_OPEN, AMC_END_OF_FILE}, {3, false, '0', FILE_OPEN, 3},
      {9, false, '0', FILE_OPEN, AMC_INVALID_STRUCTURE}, {113, false, '0', FILE_OPEN, AMC_DUPLICATE},
      {102, false, ':', FILE_OPEN, 0x7F08}, {102, false, '9', FILE_OPEN, 102},
      {2, false, '5', FILE_OPEN, AMC_NOT_FOUND}, {11, false, '0', FILE_OPEN, AMC_DUPLICATE},
      {11, false, '0', FILE_CLOSE, 11}, {17, false, '5', FILE_OPEN, AMC_NO_SPACE},
      {107, false, '0', FILE_OPEN, 107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feedback);
    file.acb.result = c.feedback;
    file.acb.prime = c.based ? &base.acb : nullptr;
    file.ext()->work_word = c.status;
    file.block.statement_code = c.statement;
    EXPECT_EQ(inquire(file, 1), c.mapped);
  }
  file.acb.override_code = 7;
  EXPECT_EQ(inquire(file, 1), -7) << "a secondary code is answered negated";
}

TEST_F(IsamTest, RecordErrorMap) {
  struct Case {
    const char* kind;
    int32_t error;
    uint8_t request;
    char status;
    int32_t mapped;
  } cases[] = {
      {"ESDS", 100, 0x20, '2', 100},      {"KSDS", 100, 0x20, '2', AMC_DUPLICATE},
      {"RRDS", 100, 0x20, '2', AMC_DUPLICATE}, {"KSDS", 110, 0x20, '4', AMC_NO_SPACE},
      {"KSDS", 110, 0x31, '4', AMC_NO_SPACE}, {"KSDS", 110, 0x10, '0', AMC_END_OF_FILE},
      {"KSDS", 110, 0x50, '0', AMC_END_OF_FILE}, {"KSDS", 110, 0x41, '0', AMC_END_OF_FILE},
      {"KSDS", 111, 0x10, '3', AMC_NOT_FOUND}, {"KSDS", 22, 0x10, 'D', AMC_NOT_ASSIGNED},
      {"KSDS", 22, 0x10, '0', 22},        {"KSDS", 27, 0x20, '0', AMC_NO_SPACE},
      {"KSDS", 28, 0x20, '0', AMC_NO_SPACE}, {"KSDS", 107, 0x10, '0', AMC_NOT_ASSIGNED},
      {"KSDS", 5, 0x10, '0', 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.error) + " " + std::to_string(c.request));
    IsamFile file(value("A"), c.kind);
    prepare(file);
    auto* area = static_cast<IsamThreadArea*>(rcb_->isam_thread_area);
    area->error = c.error;
    area->status = c.status;
    file.rpl.request_kind = c.request;
    file.rpl.sub_code = 1;
    file.rpl.result = 99;
    EXPECT_EQ(vise(AM_QUERY_RPL, &file.rpl), 0);
    EXPECT_EQ(file.rpl.answer, c.mapped);
    EXPECT_EQ(file.rpl.result, 0);
    EXPECT_EQ(file.acb.override_code, 0);
  }
}

TEST_F(IsamTest, DetailTexts) {
  IsamFile file(value("A"));
  prepare(file);
  auto* area = static_cast<IsamThreadArea*>(rcb_->isam_thread_area);
  struct Case {
    int32_t request;
    intptr_t code;
    char status;
    int32_t result;
    const char* text;
  } cases[] = {
      {AM_ACB_ERROR_TEXT, 102, '9', 85, "ERFLD=6639"}, {AM_ACB_ERROR_TEXT, 102, 'A', 2, "ERFLD=6641"},
      {AM_ACB_ERROR_TEXT, 2, '5', 2, "ERFLD=0235"},   {AM_RPL_ERROR_TEXT, -5, '0', 3, "FTNCD=0530"},
      {AM_RPL_ERROR_TEXT, 107, '0', 4, "FDBK=6B 30"},   {AM_RPL_ERROR_TEXT, 255, 'F', 4, "FDBK=FF 46"},
      {AM_CODE_TEXT, -0x1F, '0', 0, "1F        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    area->status = c.status;
    char text[11] = "          ";
    EXPECT_EQ(vise(c.request, text, c.code), c.result);
    EXPECT_EQ(std::string(text, 10), c.text);
  }
  char text[11] = "          ";
  vise(AM_ACB_ERROR_TEXT, text, 3);
  EXPECT_EQ(vwa()->range_flag, 1);
}

class IsamFatalTest : public IsamTest {
 protected:
  void SetUp() override {
    IsamTest::SetUp();
    testing_support::end_forked_children_at_once();
  }
};

TEST_F(IsamFatalTest, EveryInconsistentRequestEndsTheRunWithMessage400) {
  EXPECT_EXIT(vise(99, reinterpret_cast<void*>(0x12345678)), testing::ExitedWithCode(255),
              "SYS=NONE    ,FILE=NONE,BLK=78563412,REQ=01000000");
  IsamFile file(value("A"));
  prepare(file);
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* insert;
  } cases[] = {
      {"change ACB", [&] { vise(AM_CHANGE_ACB, &file.acb); }, "SYS=NONE    ,FILE=KSDS,BLK=[0-9A-F]{8},ERR=13000000"},
      {"change refused", [&] { file.acb.change_kind = 0x80; file.acb.result = 0x7F04; vise(AM_CHANGE_ACB, &file.acb); },
       "SYS=047F0000,FILE=KSDS,BLK=[0-9A-F]{8},ERR=22000000"},
      {"RPL selector", [&] { file.rpl.change_code = 3; vise(AM_CHANGE_RPL, &file.rpl); }, "ERR=13000000"},
      {"inquiry selector", [&] { inquire(file, 0x55); }, "ERR=14000000"},
      {"inquiry 17", [&] { inquire(file, 17); }, "ERR=1E000000"},
      {"inquiry 18", [&] { inquire(file, 18); }, "ERR=1F000000"},
      {"file information of a failed file", [&] { file.acb.state = kStateFailed; inquire(file, 2); }, "ERR=15000000"},
      {"key information of a file not open", [&] { file.acb.served_type = 0; inquire(file, 3); }, "ERR=16000000"},
      {"test selector", [&] { file.acb.sub_code = 7; vise(AM_TEST_ACB, &file.acb); }, "ERR=17000000"},
      {"kind test of a closed file", [&] { file.acb.sub_code = 129; vise(AM_TEST_ACB, &file.acb); }, "ERR=25000000"},
      {"name kind 2", [&] { file.acb.name_source = 2; vise(AM_OPEN, AcbList{&file.acb}.get()); }, "ERR=18000000"},
      {"based ACB in the open list",
       [&] { file.acb.prime = &file.acb; vise(AM_OPEN, AcbList{&file.acb}.get()); }, "ERR=19000000"},
      {"feedback selector 2", [&] { file.rpl.sub_code = 2; vise(AM_QUERY_RPL, &file.rpl); },
       "FILE=KSDS,BLK=[0-9A-F]{8},ERR=4F000000"},
      {"feedback selector 9", [&] { file.rpl.sub_code = 9; vise(AM_QUERY_RPL, &file.rpl); }, "ERR=44000000"},
      {"60 with an access-method code", [&] { char t[10]; vise(AM_ACB_ERROR_TEXT, t, AMC_NOT_FOUND); },
       "SYS=NONE    ,FILE=NONE,BLK=00000000,ERR=12000000"},
      {"64 with 110", [&] { char t[10]; vise(AM_RPL_ERROR_TEXT, t, 110); }, "ERR=41000000"},
      {"64 with 111", [&] { char t[10]; vise(AM_RPL_ERROR_TEXT, t, 111); }, "ERR=41000000"},
      {"64 outside the table", [&] { char t[10]; vise(AM_RPL_ERROR_TEXT, t, 140); }, "ERR=42000000"},
      {"caller's first form", [&] { vise(AM_INTERNAL_ERROR_PCB, &file.acb, 0x77); }, "SYS=NONE    .*ERR=77000000"},
      {"caller's second form", [&] { file.acb.result = 0x7F04; vise(AM_INTERNAL_ERROR_RCB, &file.acb, 0x21); },
       "SYS=047F0000,FILE=KSDS.*ERR=21000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(c.run(), testing::ExitedWithCode(255), c.insert);
  }
}

TEST_F(IsamTest, TheInsertIsFortyEightCharactersByteForByte) {
  IsamFile file(value("A"), "ESDS");
  prepare(file);
  file.acb.result = 0x66;
  char text[49];
  access_methods::fatal_insert(text, true, &file.acb, 35);
  std::string insert(text);
  ASSERT_EQ(insert.size(), 48u);
  char block[9];
  uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&file.acb));
  access_methods::writeHex(4, &low, block);
  block[8] = '\0';
  EXPECT_EQ(insert, std::string("SYS=66000000,FILE=ESDS,BLK=") + block + ",ERR=23000000");
}

}  // namespace
}  // namespace isam_testing
