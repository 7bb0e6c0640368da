// The definition editor driven as a user drives it: its dialog on the
// headless window layer, the open-file dialog and the message boxes
// answered by settings, and the written file read back by Python's
// configparser.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "ipc/editor/editor_dialog.h"
#include "ipc/editor/editor_program.h"
#include "ipc/editor/help_viewer.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/dialogs/dialog.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace ipceditor {
namespace {

namespace ui = platform::ui;
using testing_support::ScopedEnv;

// Binary mode keeps the bytes as given, which the comparisons with the unchanged text rely on.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The file as configparser reads it: "[section]" then "key=value" lines, in
// file order, keys in their own case.
std::string as_configparser_reads(const std::string& path) {
  // configparser lowers key names and expands percent signs by default; both are switched off so
  // that the output shows what the file holds.
  std::string command =
      "python3 -c \"import configparser,sys\n"
      "c=configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1])\n"
      "for s in c.sections():\n"
      "  print('['+s+']')\n"
      "  for k,v in c.items(s): print(k+'='+v)\" " + path;
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // A nonzero status means that Python or the parsing failed, for instance on a section that
  // occurs twice.
  EXPECT_EQ(pclose(pipe), 0) << text;
  return text;
}

// The servers are out of alphabetical order, so sorting shows, and srv has a key the editor does
// not write, so a replaced section can be told from an edited one.
constexpr const char* kTwoServers =
    "[SERVERNAME_DEF_LIST]\nsrv=SERVERNAME\nother=SERVERNAME\n"
    "[srv]\n@HOSTNM=oldhost\n@SERVICENM=7000\n"
    "[srv.LD]\nPAY=SPAY\n"
    "[other]\n@HOSTNM=otherhost\n"
    "[other.LD]\nINV=SINV\n";

// Holds one editor dialog with its session and a file in a temporary folder; a test calls open
// first and then types and clicks.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.texts = load_message_library();
    ASSERT_NE(session_.texts, nullptr);
    // The count is needed because the text contains a NUL: 17 characters, the NUL and 5 more make
    // 23. Without it the string would end after the first part.
    session_.filter = std::u16string(u"Definition(*.ini)\0*.ini", 23);
    // Just the path is set; the help file does not exist until a test writes it.
    session_.help_file = folder_.file("ipchelpen.chm");
  }
  void TearDown() override {
    // The dialog uses the session and its library, so it is destroyed first; it is null when a
    // test failed before creating it.
    if (dialog_ != nullptr) ui::destroy_window(dialog_);
    platform::os::free_library(session_.texts);
  }
  // The editor started on the file, which is chosen in the open-file dialog.
  void open(const std::string& contents) {
    // With empty contents no file is created, and the editor starts on a name that does not exist
    // yet.
    if (!contents.empty()) write_file(file_, contents);
    // The answer is needed just while the dialog is created, because the init message asks for the
    // file.
    ScopedEnv answer("COBPLAT_OPEN_ANSWER", file_.c_str());
    dialog_ = ui::create_dialog(editor_dialog_template(), &CliDefDlgProc, nullptr,
                                reinterpret_cast<intptr_t>(&session_));
    ASSERT_NE(dialog_, nullptr);
  }
  void type(uint32_t id, std::u16string_view text) { ASSERT_TRUE(ui::type_into_item(dialog_, id, text)); }
  void click(uint32_t id) { ASSERT_TRUE(ui::click_item(dialog_, id)); }
  // Reads the lines of the server combo box in the order in which it shows them.
  std::vector<std::u16string> servers() {
    std::vector<std::u16string> found;
    for (const auto& control : ui::dialog_controls(dialog_))
      if (control.id == kServerName) found = control.items;
    return found;
  }

  // Declared before the file name, whose initial value is built from it.
  testing_support::TempDir folder_;
  std::string file_ = folder_.file("client.ini");
  EditorSession session_;
  ui::WindowHandle dialog_ = nullptr;
};

TEST_F(EditorTest, StartShowsTheLibrarysTextsAndTheFilesServers) {
  open(kTwoServers);
  EXPECT_EQ(ui::window_title(dialog_), u"CLIENT DEFINITION");
  EXPECT_EQ(ui::item_text(dialog_, kServerLabel), u"Server name");
  EXPECT_EQ(ui::item_text(dialog_, kServerAdd), u"ADD");
  EXPECT_EQ(servers(), (std::vector<std::u16string>{u"other", u"srv"})) << "sorted";
}

TEST_F(EditorTest, AddingAServerWritesItsListKeyHostAndTranslationsReadableByConfigparser) {
  open("");
  // Leading blanks and a second word check the preparation of the fields; the text has 12
  // characters and stays within the limit of 15.
  type(kServerName, u"  alpha beta");
  type(kHostName, u"host1 x");
  type(kLdName, u"PAY");
  type(kServerLdName, u"SPAY");
  click(kServerAdd);
  EXPECT_EQ(ui::item_text(dialog_, kServerName), u"alpha") << "only the first word is the name";
  // The sections appear in the order in which add_server writes them: list, host, translations.
  EXPECT_EQ(as_configparser_reads(file_),
            "[SERVERNAME_DEF_LIST]\nalpha=SERVERNAME\n[alpha]\n@HOSTNM=host1\n[alpha.LD]\nPAY=SPAY\n");
  EXPECT_EQ(ui::list_items(dialog_, kLdList), (std::vector<std::u16string>{u"PAY=SPAY"}));
}

// The LD fields stay empty here, so the button writes the list and the host section and nothing
// else.
TEST_F(EditorTest, AddingAListedServerInAnotherCaseRenamesItAndRewritesItsHostSectionAlone) {
  open(kTwoServers);
  type(kServerName, u"SRV");
  type(kHostName, u"newhost");
  click(kServerAdd);
  EXPECT_EQ(servers(), (std::vector<std::u16string>{u"other", u"SRV"}));
  // Deleted sections come back at the end, which is why the list and [SRV] follow the untouched
  // ones. The old [srv] was found although the name was typed in capitals.
  EXPECT_EQ(as_configparser_reads(file_),
            "[srv.LD]\nPAY=SPAY\n[other]\n@HOSTNM=otherhost\n[other.LD]\nINV=SINV\n"
            "[SERVERNAME_DEF_LIST]\nother=SERVERNAME\nSRV=SERVERNAME\n[SRV]\n@HOSTNM=newhost\n")
      << "the hand-written @SERVICENM is lost; the LD section is left as it was";
}

TEST_F(EditorTest, ChoosingAServerShowsItsHostAndTranslationsAndALineFillsTheLdFields) {
  open(kTwoServers);
  auto listed = servers();
  // The list is sorted, so the line's position is looked up instead of being taken from the file's
  // order.
  ASSERT_TRUE(ui::select_list_item(dialog_, kServerName, std::find(listed.begin(), listed.end(), u"srv") - listed.begin()));
  EXPECT_EQ(ui::item_text(dialog_, kHostName), u"oldhost");
  EXPECT_EQ(ui::list_items(dialog_, kLdList), (std::vector<std::u16string>{u"PAY=SPAY"}));
  ASSERT_TRUE(ui::select_list_item(dialog_, kLdList, 0));
  EXPECT_EQ(ui::item_text(dialog_, kLdName), u"PAY");
  EXPECT_EQ(ui::item_text(dialog_, kServerLdName), u"SPAY");
  type(kServerName, u"other");
  EXPECT_EQ(ui::item_text(dialog_, kHostName), u"otherhost") << "a typed name reads the file too";
  // Showing another server clears the LD fields filled from the line chosen before.
  EXPECT_EQ(ui::item_text(dialog_, kLdName), u"");
}

TEST_F(EditorTest, LdButtonsChangeOnlyTheLdSectionOfAListedServer) {
  open(kTwoServers);
  type(kServerName, u"srv");
  type(kHostName, u"oldhost");
  type(kLdName, u"ORD");
  type(kServerLdName, u"SORD");
  click(kLdAdd);
  // PAY is already listed, so this add replaces its pair, while ORD before it was a new line.
  type(kLdName, u"PAY");
  type(kServerLdName, u"SPAY2");
  click(kLdAdd);
  EXPECT_EQ(ui::list_items(dialog_, kLdList), (std::vector<std::u16string>{u"ORD=SORD", u"PAY=SPAY2"}));
  type(kLdName, u"ORD");
  type(kServerLdName, u"SORD");
  click(kLdDelete);
  EXPECT_EQ(ui::item_text(dialog_, kLdName), u"");
  // Only [srv.LD] was rewritten and moved to the end; ORD was added and deleted again, and the
  // service key in [srv] is still there.
  EXPECT_EQ(as_configparser_reads(file_),
            "[SERVERNAME_DEF_LIST]\nsrv=SERVERNAME\nother=SERVERNAME\n[srv]\n@HOSTNM=oldhost\n@SERVICENM=7000\n"
            "[other]\n@HOSTNM=otherhost\n[other.LD]\nINV=SINV\n[srv.LD]\nPAY=SPAY2\n");
}

TEST_F(EditorTest, ButtonsThatChangeNothingLeaveTheFileAsItWas) {
  open(kTwoServers);
  // One row of field contents and the button that must refuse them, with the reason as the failure
  // text.
  struct Case {
    const char* what;
    std::u16string server, host, ld, server_ld;
    uint32_t button;
  };
  const Case cases[] = {
      {"an LD for a server typed but not added", u"newsrv", u"h", u"A", u"B", kLdAdd},
      {"a server without a host", u"newsrv", u"", u"", u"", kServerAdd},
      {"blank fields are empty after preparation", u"   ", u"  ", u"", u"", kServerAdd},
      {"LD delete without the server's LD name", u"srv", u"h", u"PAY", u"", kLdDelete},
      {"server delete without a name", u"", u"", u"", u"", kServerDelete},
  };
  for (const Case& c : cases) {
    // The server goes first because typing it reads the host and clears the LD fields, which would
    // undo what was typed into them.
    type(kServerName, c.server);
    type(kHostName, c.host);
    type(kLdName, c.ld);
    type(kServerLdName, c.server_ld);
    click(c.button);
    // Compares the bytes, so even a rewrite with equal meaning but another order of sections would
    // be noticed.
    EXPECT_EQ(testing_support::read_file(file_), kTwoServers) << c.what;
  }
}

TEST_F(EditorTest, DeletingAServerRemovesItsTwoSectionsAndListKeyAndLeavesTheOthers) {
  open(kTwoServers);
  type(kServerName, u"srv");
  click(kServerDelete);
  EXPECT_EQ(servers(), (std::vector<std::u16string>{u"other"}));
  EXPECT_EQ(ui::item_text(dialog_, kServerName), u"");
  // The list section was written anew and stands last; the sections of the other server keep their
  // place and contents.
  EXPECT_EQ(as_configparser_reads(file_),
            "[other]\n@HOSTNM=otherhost\n[other.LD]\nINV=SINV\n[SERVERNAME_DEF_LIST]\nother=SERVERNAME\n");
}

TEST_F(EditorTest, AButtonWhoseRewriteFailsLosesNoServer) {
  open(kTwoServers);
  type(kServerName, u"srv");
  type(kHostName, u"newhost");
  type(kLdName, u"ORD");
  type(kServerLdName, u"SORD");
  {
    // The rewrite fails after the sections were deleted and rewritten in
    // the new text, before it replaced the file.
    ScopedEnv fault("COBPLAT_FAULT", "file_replace=28");
    // The add touches all three sections of srv, and the delete after it those of the other
    // server, so both kinds of rewrite meet the fault.
    click(kServerAdd);
    type(kServerName, u"other");
    click(kServerDelete);
  }
  // Each button loads the file afresh and replaces it in the last step, so neither failed save
  // leaves a trace in it.
  EXPECT_EQ(testing_support::read_file(file_), kTwoServers);
}

TEST_F(EditorTest, HelpIsAskedOfTheWindowLayerAndOpenedWithXdgOpenWhenBothArePresent) {
  open(kTwoServers);
  // Drops earlier requests, so that the single one counted below comes from this click.
  ui::clear_help_requests();
  {
    // The temporary folder is the whole PATH and holds no xdg-open yet, so the click starts no
    // viewer but is still recorded.
    ScopedEnv no_opener("PATH", folder_.path().c_str());
    click(kHelp);
  }
  ASSERT_EQ(ui::help_requests().size(), 1u);
  EXPECT_EQ(ui::help_requests()[0].file, session_.help_file);

  std::string opened = folder_.file("opened");
  // The script writes its first argument to a file, which shows what the viewer was asked to open.
  write_file(folder_.file("xdg-open"), "#!/bin/sh\necho \"$1\" > " + opened + "\n");
  // The search accepts a file just when it may be executed.
  std::filesystem::permissions(folder_.file("xdg-open"), std::filesystem::perms::owner_all);
  ScopedEnv opener("PATH", folder_.path().c_str());
  EXPECT_EQ(open_help(dialog_, session_.help_file), -1) << "no help file";
  write_file(session_.help_file, "<html></html>");
  pid_t viewer = open_help(dialog_, session_.help_file);
  ASSERT_GT(viewer, 0);
  int status = 0;
  // Waits for the script to end, since its output file is complete only then; echo adds the
  // newline expected below.
  ASSERT_EQ(waitpid(viewer, &status, 0), viewer);
  EXPECT_EQ(testing_support::read_file(opened), session_.help_file + "\n");
}

TEST(EditorProgramTest, WithoutItsMessageLibraryTheProgramShowsTheLoadingErrorAndEnds) {
  testing_support::TempDir folder;
  std::string boxes = folder.file("boxes");
  ScopedEnv box("COBPLAT_MSGBOX_FILE", boxes.c_str());
  EXPECT_EQ(CliDefWinMain("ipcmsgen_absent"), 0);
  // The recorded box shows the name with the suffix added and the error number passed on from the
  // failed load.
  EXPECT_EQ(testing_support::read_file(boxes),
            "COBCI utility|warning|normal|DLL Loading Error.\n\nDLLName:ipcmsgen_absent.DLL\n\n"
            "[API error] LoadLibrary() err=126\n");
}

TEST(EditorProgramTest, CancellingTheOpenDialogOrNamingAWildcardEndsWithoutWriting) {
  testing_support::TempDir folder;
  // The empty answer stands for cancelling; the two others contain one wildcard character each.
  for (const char* answer : {"", "*.ini", "cli?.ini"}) {
    std::string name = answer[0] == '\0' ? std::string() : folder.file(answer);
    ScopedEnv chosen("COBPLAT_OPEN_ANSWER", name.c_str());
    // The result is 1 because the dialog was started and ended; 0 is kept for a missing library or
    // filter text.
    EXPECT_EQ(CliDefWinMain(), 1) << answer;
  }
  // No definition file was created under any of the names.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace ipceditor
