// The pages' conventions for reading and writing the file: "unknown" as
// missing, 60119 for a value that fills its buffer, the configured servers,
// and a save that asks before it overwrites another program's change.

#include <gtest/gtest.h>

#include <optional>

#include "platform/profile/tests/profile_test_support.h"
#include "setup/dbconnsetup/tool/profile_access.h"
#include "testing/scoped_env.h"

namespace {

using namespace dbconnsetup;
using namespace profile_testing;
using testing_support::ScopedEnv;

const char kReadTooSmall[] =
    "Message|error|normal|Reading the file information is failed. Reading memory is too small.\n";

class ProfileAccessTest : public testing::Test {
 protected:
  void open_file(const std::string& bytes) {
    put_bytes(path_, bytes);
    state_.filePath = wide(path_);
    state_.fileCodePage = 0;
    state_.document.reset();
    put_bytes(boxes_, "");
  }

  testing_support::TempDir dir_;
  std::string path_ = dir_.file("odbc.inf");
  std::string boxes_ = dir_.file("boxes.txt");
  ScopedEnv box_file_{"COBPLAT_MSGBOX_FILE", boxes_.c_str()};
  ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
  ToolState state_;
};

TEST_F(ProfileAccessTest, UnknownIsMissingAndAFullBufferIsReported) {
  open_file("[S]\nu=unknown\nv=0123456789\nw=\n");
  EXPECT_FALSE(read_key(state_, u"S", u"u", 64).present);
  EXPECT_FALSE(read_key(state_, u"S", u"none", 64).present);
  KeyValue empty = read_key(state_, u"S", u"w", 64);
  EXPECT_TRUE(empty.present);
  EXPECT_EQ(empty.text, u"");
  EXPECT_EQ(bytes_of(boxes_), "");
  KeyValue cut = read_key(state_, u"S", u"v", 6);
  EXPECT_EQ(cut.text, u"01234");
  EXPECT_EQ(bytes_of(boxes_), kReadTooSmall);
}

TEST_F(ProfileAccessTest, ConfiguredServersAreThoseWithADataSourceOrNoSection) {
  open_file("[SERVER LIST]\n; comment\nWITH=db one\nWITHOUT=x\nNOSECTION=y\n\nUNKNOWN=z\n"
            "[WITH]\n@SQL_DATASRC=db\n[WITHOUT]\n@SQL_USERID=u\n[UNKNOWN]\n@SQL_DATASRC=unknown\n");
  bool complete = false;
  EXPECT_EQ(configured_servers(state_, complete), (std::vector<std::u16string>{u"WITH", u"NOSECTION"}));
  EXPECT_TRUE(complete);

  open_file("[SERVER LIST]\nA=1\n" + std::string(1021, 'L') + "=x\nB=2\n");
  EXPECT_EQ(configured_servers(state_, complete), (std::vector<std::u16string>{u"A"}));
  EXPECT_FALSE(complete);
  EXPECT_EQ(bytes_of(boxes_), kReadTooSmall);
}

TEST_F(ProfileAccessTest, SaveAsksBeforeOverwritingAnotherProgramsChange) {
  open_file("[S]\nk=v\n");
  write_key(state_, u"S", u"k", u"mine");
  put_bytes(path_, "[S]\nk=theirs\n");
  {
    ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "NO");
    EXPECT_FALSE(save_document(state_));
  }
  EXPECT_EQ(bytes_of(path_), "[S]\nk=theirs\n");
  EXPECT_NE(bytes_of(boxes_).find("changed by another program"), std::string::npos);
  {
    ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "YES");
    EXPECT_TRUE(save_document(state_));
  }
  EXPECT_EQ(bytes_of(path_), "[S]\r\nk=mine\r\n");
  put_bytes(boxes_, "");
  EXPECT_TRUE(save_document(state_));  // unchanged since: no question
  EXPECT_EQ(bytes_of(boxes_), "");
}

TEST_F(ProfileAccessTest, FailedWritesAndSavesAreReported) {
  open_file("[S]\n");
  write_key(state_, u"S", u"a=b", u"x");
  EXPECT_EQ(bytes_of(boxes_), "Message|error|normal|Writing the file information is failed.\n");
  put_bytes(boxes_, "");
  write_key(state_, u"S", u"k", u"caf\u00E9");
  EXPECT_FALSE(save_document(state_));
  EXPECT_EQ(bytes_of(boxes_), "Message|error|normal|Unicode character was specified.\n");
  EXPECT_EQ(bytes_of(path_), "[S]\n");
}

}  // namespace
