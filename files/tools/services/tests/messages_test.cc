// FU0MESS and FU0PARM: numbered messages in each routing, caption texts,
// missing libraries, and the stand-in libraries' completeness.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/services/services.h"
#include "files/tools/tests/code_set_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using filetools_testing::ScopedProgramCodeSet;

// Message boxes answer and land in a file the test reads.
class Messages : public ::testing::Test {
 protected:
  // The library names and the loaded caption library outlive a test. Without this reset a
  // "_missing" name set by one test would reach the next.
  void TearDown() override {
    filetools::set_message_library_names("", "");
    FU0PARM(nullptr, 0, 4);
  }
  std::string boxes() { return testing_support::read_file(box_file_); }

  // The order of these members matters: the path is built from the folder and the setting from the
  // path. Destruction runs the other way, so the settings end before the folder goes.
  testing_support::TempDir folder_;
  std::string box_file_ = folder_.path().string() + "/boxes.txt";
  testing_support::ScopedEnv box_file_setting_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  // Only a box that offers a choice is affected; one with a single button still answers 1.
  testing_support::ScopedEnv answer_{"COBPLAT_MSGBOX_ANSWER", "NO"};
};

// Callers pass a context whose messageMode is zero, which sends the message to standard error. The
// capture has to start before the call.
std::string console_message(UtilityContext& context, int32_t id, const char* insert) {
  testing::internal::CaptureStderr();
  FU0MESS(&context, id, 0, 1, insert);
  return testing::internal::GetCapturedStderr();
}

TEST_F(Messages, ConsoleExpandsInsertsAndKeepsOtherPercents) {
  UtilityContext context{};
  EXPECT_EQ(console_message(context, 1012, "12"), "12 records\n");
  EXPECT_EQ(console_message(context, 1056, "-k"), "MESS1056 The option -k is not correct.\n");
  // The insert has a percent sign of its own, which must come out as text and not be read as
  // another format.
  EXPECT_EQ(console_message(context, 1113, "100%x"), "The utility failed: internal error 100%x.\n");
  // A number the library lacks shows its inserts only.
  EXPECT_EQ(console_message(context, 1190, "7"), "7       \n");
}

// A library that cannot be loaded adds a line of its own, but the message call goes on and still
// shows its inserts.
TEST_F(Messages, MissingMessageLibraryShowsTheInsertsAlone) {
  filetools::set_message_library_names("filetoolmsg_missing", "");
  UtilityContext context{};
  std::string shown = console_message(context, 1012, "7");
  EXPECT_EQ(shown,
            "False to get message string from the libfiletoolmsg_missing.so.\n"
            "7       \n");
}

// A null context sends the message to a box. Style 4 asks yes or no and style 0 only confirms;
// icon 2 is the warning and 1 the information sign. The file collects the boxes in order, each
// closed by an empty line.
TEST_F(Messages, MessageBoxesTakeTheCaptionIconAndStyle) {
  EXPECT_EQ(FU0MESS(nullptr, 1009, 4, 2, "OUTPUT FILE", "a.dat"), 7);  // yes/no, answered No
  EXPECT_EQ(FU0MESS(nullptr, 1145, 0, 1, "b.dat"), 1);
  EXPECT_EQ(boxes(),
            "COBOL FILE UTILITY|warning|normal|OUTPUT FILE a.dat exists already. Overwrite it?\n\n"
            "COBOL FILE UTILITY|information|normal|The file b.dat was copied.\n\n");
}

// A messageMode of -1 routes the text to the caller's area instead of the console or a box, which
// the empty box file at the end confirms.
TEST_F(Messages, CallerAreaInTheProgramsCodeSet) {
  char area[1024];
  UtilityContext context{};
  context.messageMode = -1;
  EXPECT_EQ(FU0MESS(&context, 1012, 0, 1, "5"), 0);  // no area: nothing shown anywhere
  context.callerMessageArea = area;
  {
    ScopedProgramCodeSet ansi(0);
    FU0MESS(&context, 1012, 0, 1, "5");
    EXPECT_STREQ(area, "5 records\n");
  }
  {
    // A Unicode program reads UTF-8; "ｶ" (Shift-JIS 0xB6) is three bytes there.
    ScopedProgramCodeSet unicode(1);
    FU0MESS(&context, 1012, 0, 1, "\xb6");
    EXPECT_STREQ(area, "\xef\xbd\xb6 records\n");
    // At most 255 bytes, cut between characters.
    std::string long_insert(200, '\xb6');
    // 200 characters of three bytes would need 600 bytes. The limit of 255 holds exactly 85 of
    // them, so no character is split.
    FU0MESS(&context, 1012, 0, 1, long_insert.c_str());
    EXPECT_EQ(std::strlen(area), 255u);
  }
  {
    ScopedProgramCodeSet ebcdic(4);
    // An EBCDIC-type program reads YMK: "5" is 0xF5, the blank 0x40.
    FU0MESS(&context, 1012, 0, 1, "5");
    // Only the first two bytes are compared directly; converting the area back with "EJ" checks
    // the rest.
    EXPECT_EQ(std::string(area, 2), "\xf5\x40");
    char back[64];
    int32_t length = 0;
    ASSERT_TRUE(filetools::ConvertYmkOnce(area, static_cast<int32_t>(std::strlen(area)), back, sizeof back, &length, "EJ"));
    EXPECT_EQ(std::string(back, static_cast<size_t>(length)), "5 records\n");
  }
  EXPECT_EQ(boxes(), "");
}

TEST_F(Messages, CaptionTexts) {
  char text[1600];
  ASSERT_EQ(FU0PARM(text, 141, 0), 1);
  EXPECT_STREQ(text, "COBOL FILE UTILITY");
  // A marker: an unknown caption number must return 0 without touching the buffer.
  std::strcpy(text, "kept");
  EXPECT_EQ(FU0PARM(text, 9999, 0), 0);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(FU0PARM(nullptr, 0, 4), 1);
  EXPECT_EQ(FU0PARM(nullptr, 0, 4), 1);  // unloading twice is harmless
  // Renamed after the unload, while no caption library is held. The failure is then reported in an
  // error box, as FU0PARM takes no context.
  filetools::set_message_library_names("", "filetoolmsgja_missing");
  EXPECT_EQ(FU0PARM(text, 141, 0), 0);
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|error|normal|False to get message string from the libfiletoolmsgja_missing.so.\n");
}

// Every message and caption number the utility shows has a text.
TEST_F(Messages, StandInsHoldEveryNumberUsed) {
  // Numbers that stand alone; the loops below add the unbroken runs.
  std::vector<int32_t> messages{0,    1009, 1012, 1016, 1043, 1044, 1045, 1046, 1047, 1054, 1055, 1056, 1057,
                                1115, 1116, 1117, 1118, 1119, 1120, 1145, 1147, 1148, 1152, 1156, 1157, 1158, 1196, 1199, 1200, 1201};
  for (int32_t id = 1018; id <= 1042; ++id) messages.push_back(id);
  messages.push_back(1197);
  for (int32_t id = 1058; id <= 1114; ++id) messages.push_back(id);
  for (int32_t id = 1122; id <= 1144; ++id) messages.push_back(id);
  UtilityContext context{};
  for (int32_t id : messages) {
    std::string shown = console_message(context, id, "x");
    // A number without a text shows just its padded insert, so getting exactly that back means the
    // library lacks the entry.
    EXPECT_NE(shown, "x       \n") << "message " << id << " has no text";
  }
  char text[1600];
  for (int32_t id : {81,  84,  85,  100, 141, 214, 215, 216, 217, 218, 219, 221, 222, 223, 224, 225, 227, 228, 229, 230,
                     231, 232, 234, 235, 236, 237, 239, 240, 241, 242, 243, 244, 246, 247, 248, 249, 250, 251, 252,
                     254, 255, 267, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 355, 356}) {
    EXPECT_EQ(FU0PARM(text, id, 0), 1) << "caption " << id;
  }
}

}  // namespace
