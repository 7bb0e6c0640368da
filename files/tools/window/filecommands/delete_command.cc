// FU1DELET: one file, or every regular file matching a wildcard, deleted
// through FU0FDEL after the user confirmed.
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/window/filecommands/file_command_paths.h"
#include "files/tools/window/filecommands/file_command_run.h"
#include "files/tools/window/filecommands/file_commands.h"
#include "files/tools/window/filecommands/matching_files.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/program/command_registry.h"

namespace filetoolwin {
namespace {

// The message and text numbers are looked up in the numbered texts. 1143 also serves as a result
// of FU0FDEL that delete_files tells apart from its other failures.
constexpr int32_t kConfirmMessage = 1007;
constexpr int32_t kDeletedMessage = 1147;
constexpr int32_t kSystemErrorMessage = 1143;
constexpr int32_t kDeleteText = 235;
constexpr int32_t kFileText = 165;
constexpr int32_t kFieldText = 121;
constexpr size_t kDetailSize = 16;

// The path is checked before the question is put, so an empty or overlong one never reaches it. A
// failure part way ends the run with -1, and the files deleted up to then stay deleted.
int32_t delete_files(UtilityContext& context) {
  std::string path;
  if (!checked_path(context.inputFileName, kFieldText, path)) return -1;
  SplitPath parts = split_path(path);
  if (show_message(kConfirmMessage, kMessageYesNo, {caption_ansi(kDeleteText), caption_ansi(kFileText), path}) !=
      kAnswerYes) {
    return -1;
  }
  MatchingFiles files(path, parts);
  std::string name;
  // A positive count means another name to delete and 0 the end; a negative one comes after next()
  // has shown its message, so none is added here.
  for (int32_t taken; (taken = files.next(name)) != 0;) {
    if (taken < 0) return -1;
    // The pattern fitted, but a name it matches can be longer than the pattern, so each joined
    // path is measured again.
    std::string file = join_path(parts.folder, name);
    if (!path_fits(file, kFieldText)) return -1;
    char detail[kDetailSize] = {};
    int32_t deleted = FU0FDEL(&context, file.c_str(), detail);
    // Only this result passes on the detail text FU0FDEL filled in.
    if (deleted == kSystemErrorMessage) {
      show_message(deleted, kMessageOk, {file, "", detail});
      return -1;
    }
    if (deleted != 0) {
      show_message(deleted, kMessageOk, {file, ""});
      return -1;
    }
    show_message(kDeletedMessage, kMessageOk, {file});
  }
  return 0;
}

}  // namespace

int32_t FU1DELET(int32_t count, char** arguments) { return run_with_context(count, arguments, delete_files); }

namespace {

const CommandRegistration delete_registration{"FU1DELET", FU1DELET};

}  // namespace
}  // namespace filetoolwin
