// The output file of a command that makes a new file: the check for an
// existing one (and the question whether to replace it), and the fresh
// file beside it that takes the records. The fresh file is renamed over
// the output name only when the command succeeded, so a failed run leaves
// an existing file as it was and no new file behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/tools/commands/command_run.h"
#include "files/tools/filetools.h"
#include "platform/os/files/file_replace.h"

namespace filetools {

enum class OutputState { kAbsent, kExists, kInUse };
// Opens the file for reading and writing, sharing both, as an existing
// file, and closes it at once: in use when another open denies that.
OutputState ProbeOutputFile(const std::string& name);

// How a command treats its output file: the message of a file in use
// (0: the output block's file error 39), the caption that begins the
// question whether to replace an existing file, and whether the file is
// extended as it stands.
struct OutputRules {
  int32_t in_use_message;
  int32_t question_text;
  bool extend;
};

enum class OutputDecision { kGoOn, kDeclined, kRefused };
// The probe and its consequence: a file in use is reported; an existing
// file is refused with 1086 outside message-box mode, and in message-box
// mode replaced only when the user answers yes to 1009.
OutputDecision DecideOnOutput(UtilityContext* context, UtilityFileBlock* output, const OutputRules& rules);

class StagedOutput {
 public:
  StagedOutput() = default;
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Opens the block for output (FU0FLOPN) under a fresh name in the folder
  // of the file the output name finally names (the one-step rewrite of
  // platform/os/files/file_replace.h: links kept, a file with other hard
  // links refused unless COBPLAT_REPLACE_LINKED_FILES is "1", the fresh
  // files and file manager journals of killed runs removed); the block
  // keeps the output name for its messages. -1 with the block's
  // errorNumber set on failure.
  int32_t open(UtilityContext* context, UtilityFileBlock* output);
  // Renames the fresh file over the output name, with the replaced file's
  // owner and permission bits; false with the block's errorNumber (3) and
  // systemError set.
  bool commit(UtilityFileBlock* output);
  // Deletes the fresh file of a failed run and its journal; false when
  // either stays.
  bool discard();

 private:
  std::unique_ptr<platform::os::FileReplacement> replacement_;
};

// The rest of a run whose input is open: a new output is probed, written
// under a fresh name and renamed over the output name at success; an
// extended one is opened as it stands. `write_records` (the record copy
// when null) writes every record; then both files are closed, the session
// ended and 1016 shown with the count. 0 (also when the user declined to
// replace the output) or -1.
using RecordWriter = bool (*)(CommandRun& run, void* state);
int32_t CopyToOutput(CommandRun& run, const OutputRules& rules, RecordWriter write_records = nullptr,
                     void* state = nullptr);

// Both blocks read and written in sequence, the output as a new file; the
// input opened (false after its error was shown).
bool OpenInputForCopy(CommandRun& run);

// A whole run after the blocks are described: the record buffer, the
// session (-e refused with the run's problem message and texts 239 and
// 228), the input opened, then CopyToOutput to a new file.
int32_t CopyToNewFile(CommandRun& run, int32_t in_use_message);

}  // namespace filetools
