// FU1COPY and FU1MOVE: one file, or every regular file matching a wildcard,
// copied (and for a move, its source deleted afterwards) through FU0FCPY
// and FU0FDEL, which hold the files against other users while they work.
// Source and target are compared as files, not as texts: another spelling
// or a link of the source is the same file, and a move onto it would
// delete the only copy.
#include <optional>
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/window/filecommands/file_command_paths.h"
#include "files/tools/window/filecommands/file_command_run.h"
#include "files/tools/window/filecommands/file_commands.h"
#include "files/tools/window/filecommands/matching_files.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/program/command_registry.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_search.h"

namespace filetoolwin {
namespace {

namespace os = platform::os;

constexpr int32_t kConfirmMessage = 1008;
constexpr int32_t kLockedByOther = 1127;
constexpr int32_t kTargetKept = 1126;
constexpr int32_t kOverwriteAsked = 2;
constexpr size_t kDetailSize = 16;

// What tells a copy from a move: its caption texts and messages.
struct Transfer {
  int32_t operation_text;
  int32_t source_text;
  int32_t target_text;
  int32_t source_field_text;  // the dialog's caption of each field
  int32_t target_field_text;
  int32_t same_file_message;
  int32_t done_message;
  bool deletes_source;
};

constexpr Transfer kCopy{291, 292, 293, 115, 116, 1146, 1145, false};
constexpr Transfer kMove{294, 295, 296, 118, 119, 1149, 1148, true};

bool same_file(const std::string& source, const std::string& target) {
  std::optional<os::FileIdentity> source_identity = os::file_identity(source);
  return source_identity && source_identity == os::file_identity(target);
}

bool exists(const std::string& path) { return os::file_status(path).has_value(); }

class TransferRun {
 public:
  TransferRun(const Transfer& transfer, UtilityContext& context) : transfer_(transfer), context_(context) {}

  int32_t run() {
    if (!checked_path(context_.inputFileName, transfer_.source_field_text, source_) ||
        !checked_path(context_.outputFileName, transfer_.target_field_text, target_)) {
      return -1;
    }
    operation_ = caption_ansi(transfer_.operation_text);
    source_caption_ = caption_ansi(transfer_.source_text);
    target_caption_ = caption_ansi(transfer_.target_text);
    SplitPath source_parts = split_path(source_);
    target_parts_ = split_path(target_);
    wildcards_ = os::has_wildcards(source_parts.name);
    // A wildcard source, or a wildcard target name, copies under the
    // source's own names into the target's folder.
    if (wildcards_ || os::has_wildcards(target_parts_.name)) {
      target_ = join_path(target_parts_.folder, source_parts.name);
    }
    if (show_message(kConfirmMessage, kMessageYesNo,
                     {operation_, source_caption_, source_, target_caption_, target_}) != kAnswerYes) {
      return -1;
    }
    MatchingFiles files(source_, source_parts);
    std::string name;
    for (int32_t taken; (taken = files.next(name)) != 0;) {
      if (taken < 0) return -1;
      std::string source = join_path(source_parts.folder, name);
      std::string target = wildcards_ ? join_path(target_parts_.folder, name) : target_;
      if (!path_fits(source, transfer_.source_field_text) || !path_fits(target, transfer_.target_field_text) ||
          !handle(source, target)) {
        return -1;
      }
    }
    return 0;
  }

 private:
  // One file; false when the command stops.
  bool handle(const std::string& source, const std::string& target) {
    if (same_file(source, target)) {
      show_message(transfer_.same_file_message, kMessageOk, {source});
      return false;
    }
    bool target_existed = exists(target);
    int32_t copied = FU0FCPY(&context_, source.c_str(), target.c_str(), kOverwriteAsked);
    if (copied == kTargetKept) return true;
    if (copied != 0) {
      show_message(copied, kMessageOk, {source, target, source_caption_, target_caption_});
      // Only a target this run made goes; one that was there before (and
      // that FU0FCPY leaves whole) stays.
      if (copied != kLockedByOther && !target_existed && exists(target)) {
        char detail[kDetailSize] = {};
        FU0FDEL(&context_, target.c_str(), detail);
      }
      return false;
    }
    if (!transfer_.deletes_source) {
      show_message(transfer_.done_message, kMessageOk, {source});
      return true;
    }
    char detail[kDetailSize] = {};
    int32_t deleted = FU0FDEL(&context_, source.c_str(), detail);
    if (deleted != 0) {
      show_message(deleted, kMessageOk, {source, caption_ansi(transfer_.source_text)});
      return false;
    }
    show_message(transfer_.done_message, kMessageOk, {source});
    return true;
  }

  const Transfer& transfer_;
  UtilityContext& context_;
  std::string source_;
  std::string target_;
  SplitPath target_parts_;
  bool wildcards_ = false;
  std::string operation_;
  std::string source_caption_;
  std::string target_caption_;
};

int32_t transfer(const Transfer& transfer, int32_t count, char** arguments) {
  return run_with_context(count, arguments,
                          [&](UtilityContext& context) { return TransferRun(transfer, context).run(); });
}

}  // namespace

int32_t FU1COPY(int32_t count, char** arguments) { return transfer(kCopy, count, arguments); }
int32_t FU1MOVE(int32_t count, char** arguments) { return transfer(kMove, count, arguments); }

namespace {

const CommandRegistration copy_registration{"FU1COPY", FU1COPY};
const CommandRegistration move_registration{"FU1MOVE", FU1MOVE};

}  // namespace
}  // namespace filetoolwin
