// Failures of a sort as the caller sees them: work-file failures through
// the platform's fault points, the result codes they give, and the messages
// the engine shows when asked to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sort/collator/engine_blocks.h"
#include "sort/collator/engine_messages.h"
#include "sort/tests/sort_caller.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace sort_testing {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// A file that does not exist gives an empty string, so a case that showed no message fails at the
// search for its text and not here.
std::string read_all(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Puts records of 100 bytes until the budget of 40,000 bytes makes the
// engine write a run; the result code of the first failing call.
uint32_t overflow(Session& s, size_t records = 1000) {
  // With the default count, 1000 records of 100 bytes are 100,000 bytes, two and a half times the
  // budget, so the engine cannot keep them all in memory.
  for (size_t i = 0; i < records; ++i) {
    // Steps of 7 through 26 letters give a, h, o, v, c and so on, passing through the whole
    // alphabet before repeating, so the input does not arrive sorted.
    Record r(100, static_cast<char>('a' + (i * 7) % 26));
    if (s.put(r) != 0) return s.result.result;
  }
  // Success is 1 here, while put reports it as 0. A failure while the input is being ended is
  // returned at once.
  if (s.end_input() != 1) return s.result.result;
  Record r;
  int32_t rc;
  // get gives 0 for a record and 1 at the end; any other value is a failure. Reading to the end
  // lets faults that appear only when runs are read back come out too.
  while ((rc = s.get(&r)) == 0) {
  }
  return rc == 1 ? 0 : s.result.result;
}

struct FaultCase {
  const char* what;
  const char* folder;  // relative to the test folder; null: no folder variable set
  const char* fault;
  uint32_t code;
  // Searched for as a part of the shown text, so a bare message number is enough to match.
  const char* message;
};

TEST(EngineFailureTest, WorkFileFailuresGiveTheirResultCodesAndMessages) {
  TempDir folder;
  // The temporary stream closes at the end of the statement, which leaves an ordinary file where
  // one case expects a folder.
  std::ofstream(folder.file("plain")) << "x";
  std::string messages = folder.file("boxes.txt");
  ScopedEnv box("COBPLAT_MSGBOX_FILE", messages.c_str());
  ScopedEnv budget("RANOX_MEMORY", "40000");
  // The leading slash makes the loop append this name to the test folder's path, so the path is
  // too long but still lies below the test folder.
  const std::string too_long = "/" + std::string(1100, 'd');
  const FaultCase cases[] = {
      {"no folder set", nullptr, nullptr, kSortWorkFileCreate, "qha00214e ranox: The temporary file cannot be created."},
      {"folder is a file", "plain", nullptr, kSortWorkFileCreate, "qha00214e ranox: The temporary file cannot be created."},
      {"folder too long", too_long.c_str(), nullptr, kSortWorkFileCreate, "qha00214e"},
      {"create refused", "", "private_file_create=30", kSortWorkFileOpen,
       "qha00208e ranox: Error occurred during temporary file open."},
      {"disk full", "", "private_file_write=28", kSortWorkFileFull, "qha00212e ranox: Not enough temporary file space."},
      {"write error", "", "private_file_write=5", kSortWorkFileIo,
       "qha00224e ranox: Work file input/output error detected."},
      {"read error", "", "private_file_read=5", kSortWorkFileIo, "qha00224e"},
  };
  for (const FaultCase& c : cases) {
    // The messages of the case before must go, or the search could find an old text.
    std::filesystem::remove(messages);
    std::string dir = c.folder == nullptr ? "" : c.folder[0] == '/' ? folder.path().string() + c.folder
                                                                    : folder.file(c.folder);
    // An empty folder name means the test folder itself. A null one leaves the variable unset,
    // which is a different case.
    if (c.folder != nullptr && c.folder[0] == '\0') dir = folder.path().string();
    // TEMP and TMPDIR are unset as well, so the machine's own settings cannot supply a folder
    // where the case wants none.
    ScopedEnv a("RANOX_TMPDIR", c.folder ? dir.c_str() : nullptr), b("TEMP", nullptr), t("TMPDIR", nullptr);
    // The number after the equals sign selects the error: for private_file_write, 28 gives
    // kSortWorkFileFull and 5 gives kSortWorkFileIo.
    ScopedEnv fault("COBPLAT_FAULT", c.fault);
    Session s;
    ASSERT_EQ(s.open(sort_parameters(100, 'f', kSortOptionMessages), key_list({key(0, 10)})), 0) << c.what;
    EXPECT_EQ(overflow(s), c.code) << c.what;
    std::string shown = read_all(messages);
    EXPECT_NE(shown.find(std::string("|error|topmost|") + c.message), std::string::npos) << c.what << ": " << shown;
    // The engine closed itself: the session ends without a second failure.
    EXPECT_EQ(s.close(), 1) << c.what;
    EXPECT_EQ(s.result.result, kSortOk) << c.what;
  }
  // Without the message switch the codes are the same and nothing is shown.
  std::filesystem::remove(messages);
  ScopedEnv a("RANOX_TMPDIR", folder.path().c_str());
  ScopedEnv fault("COBPLAT_FAULT", "private_file_write=28");
  Session quiet;
  ASSERT_EQ(quiet.open(sort_parameters(100), key_list({key(0, 10)})), 0);
  EXPECT_EQ(overflow(quiet), kSortWorkFileFull);
  // The message file's variable is still set, so the missing file shows that the parameter block,
  // and not the environment, decides whether messages appear.
  EXPECT_FALSE(std::filesystem::exists(messages));
}

TEST(EngineFailureTest, ReadOnlyFolderIsRefused) {
  TempDir folder;
  std::filesystem::path locked = folder.path() / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Some accounts can write despite the permissions. If the probe file can be created, the refusal
  // cannot be produced and the test is skipped.
  if (std::ofstream(locked / "probe")) GTEST_SKIP() << "running with rights that ignore folder permissions";
  ScopedEnv a("RANOX_TMPDIR", locked.c_str());
  ScopedEnv budget("RANOX_MEMORY", "40000");
  Session s;
  ASSERT_EQ(s.open(sort_parameters(100), key_list({key(0, 10)})), 0);
  // A folder that exists but refuses new files gives the input/output code, unlike a missing
  // folder setting or a plain file in its place, which give kSortWorkFileCreate.
  EXPECT_EQ(overflow(s), kSortWorkFileIo);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(EngineFailureTest, RefusedBlocksShowTheBlockName) {
  TempDir folder;
  std::string messages = folder.file("boxes.txt");
  ScopedEnv box("COBPLAT_MSGBOX_FILE", messages.c_str());
  SortParameterBlock parameters = sort_parameters(100, 'f', kSortOptionMessages);
  Session bad_key;
  // Key type 195 does not accept a length of 6, so the open is refused because of the key while
  // the parameters are still good.
  EXPECT_EQ(bad_key.open(parameters, key_list({key(0, 6, 195)})), -1);
  EXPECT_EQ(bad_key.result.result, kSortBadKey);
  // Spoils the shared parameter block after the first session has used it. The key is now valid,
  // so the second refusal comes from the memory size.
  parameters.memory_size = 30000;
  Session small;
  EXPECT_EQ(small.open(parameters, key_list({key(0, 6)})), -1);
  EXPECT_EQ(small.result.result, kSortBadParameter);
  std::string shown = read_all(messages);
  // Both refusals are in the one file. The block name is padded with blanks to 15 characters
  // before the line ends.
  EXPECT_NE(shown.find("qha00303e ranox: Invalid parameter block.  Key Block      \n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("qha00303e ranox: Invalid parameter block.  Master Block   \n"), std::string::npos) << shown;
}

TEST(EngineMessagesTest, TextsOfEveryStatus) {
  using namespace recordcollator;
  const struct {
    uint16_t status;
    // The meaning depends on the status. For a bad block, detail selects the block name; for a
    // work file failure, both numbers are shown with four digits. There detail keeps its last
    // four, 1234567 giving 4567, while detail2 stops at 9999. The memory status ignores its 12.
    uint32_t detail, detail2;
    const char* text;
  } cases[] = {
      {kStatusOk, 0, 0, ""},
      {kStatusEnd, 0, 0, ""},
      {kStatusBadBlock, kIoBlock, 0, "qha00303e ranox: Invalid parameter block.  I/O Block      "},
      {kStatusBadBlock, kFileBlock, 0, "qha00303e ranox: Invalid parameter block.  File Block     "},
      {kStatusNoMemory, 12, 0, "qha00052e ranox: An area necessary for RANOX's working cannot be secured."},
      {kStatusWrongState, 0, 0, "qha00304e ranox: Invalid calling sequence."},
      {kStatusCountMismatch, 0, 0, "qha00250e ranox: Logical error occurred at RANOX."},
      {kStatusOutOfOrder, 0, 0, "qha00114e ranox: The string was not sorted."},
      {kStatusOpenFailedOther, 0, 0, "qha00208e ranox: Error occurred during temporary file open."},
      {kStatusSlotTooLarge, 0, 0, "qha00250e ranox: Logical error occurred at RANOX."},
      {kStatusWorkFileFailure, 135, 85, "qha00250e ranox: Logical error occurred at RANOX. (detail = SR0135 - 0085)"},
      {kStatusWorkFileFailure, 1234567, 10000000, "qha00250e ranox: Logical error occurred at RANOX. (detail = SR4567 - 9999)"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_message(c.status, c.detail, c.detail2), c.text) << c.status;
}

}  // namespace
}  // namespace sort_testing
