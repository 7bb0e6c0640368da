// The output file of a command that makes a new file: the check for an
// existing one (and the question whether to replace it), and the fresh
// file beside it that takes the records. The fresh file is renamed over
// the output name only when the command succeeded, so a failed run leaves
// an existing file as it was and no new file behind.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/commands/command_run.h"
#include "files/tools/filetools.h"

namespace filetools {

enum class OutputState { kAbsent, kExists, kInUse };
// Opens the file for reading and writing, sharing both, as an existing
// file, and closes it at once: in use when another open denies that.
OutputState ProbeOutputFile(const std::string& name);

enum class OutputDecision { kGoOn, kDeclined, kRefused };
// The probe and its consequence: in use shows `in_use_message` with the
// name; an existing file is refused with 1086 outside message-box mode, and
// in message-box mode replaced only when the user answers yes to 1009
// (whose first insert is caption `question_text`).
OutputDecision DecideOnOutput(UtilityContext* context, UtilityFileBlock* output, int32_t in_use_message,
                              int32_t question_text);

class StagedOutput {
 public:
  StagedOutput() = default;
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Opens the block for output (FU0FLOPN) under a fresh name in the same
  // folder; the block keeps the output name for its messages. -1 with the
  // block's errorNumber set on failure.
  int32_t open(UtilityContext* context, UtilityFileBlock* output);
  // Renames the fresh file over the output name; false with the block's
  // errorNumber (3) and systemError set.
  bool commit(UtilityFileBlock* output);
  // Deletes the fresh file of a failed run; false when it stays.
  bool discard();

 private:
  std::string target_;
  std::string fresh_;
};

// The rest of a run whose input is open: a new output is probed
// (`in_use_message` when another program holds it), written under a fresh
// name and renamed over the output name at success; with `extend` the
// output is opened as it stands. Every input record is written, both files
// closed, the session ended and 1016 shown with the count. 0 (also when
// the user declined to replace the output) or -1.
int32_t CopyToOutput(CommandRun& run, int32_t in_use_message, bool extend);

}  // namespace filetools
