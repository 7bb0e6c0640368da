/*
 * Settles what happens to an output file that already exists, then has the records written and
 * puts the result in place. CopyToOutput drives this: it probes and asks, opens a fresh file under
 * another name, runs the record writer or the plain copy, closes both files and ends the session,
 * and only then commits the fresh file over the target or discards it. Extending skips the
 * question and the fresh file and writes to the output itself. Callers must have begun the session
 * and opened the input.
 */
#include "files/tools/commands/output_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "files/tools/access/fresh_file_journals.h"
#include "files/tools/access/held_file.h"
#include "files/tools/commands/command_run.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_replace.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace filetools {

namespace os = platform::os;

namespace {

constexpr uint32_t kErrorSystem = 3;  // shows the block's systemError

std::string block_name(const UtilityFileBlock* file) {
  return std::string(file->fileName, static_cast<size_t>(file->fileNameLength));
}

// The clearing removes the tail of a longer earlier name. The caller must pass a name that fits;
// StagedOutput::open checks the fresh name first.
void set_block_name(UtilityFileBlock* file, const std::string& name) {
  std::memset(file->fileName, 0, sizeof file->fileName);
  std::memcpy(file->fileName, name.data(), name.size());
  file->fileNameLength = static_cast<int16_t>(name.size());
}

void fail_with_system_error(UtilityFileBlock* file, int error) {
  file->errorNumber = kErrorSystem;
  file->systemError = os::windows_error_from_errno(error);
}

}  // namespace

OutputState ProbeOutputFile(const std::string& name) {
  os::FileHandle probe = os::file_open(name, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kOpenExisting);
  if (probe != os::kInvalidFile) {
    os::file_close(probe);
    return OutputState::kExists;
  }
  // Every failure other than a sharing conflict counts as absent, not only a missing file.
  return last_open_failure() == OpenFailure::kSharing ? OutputState::kInUse : OutputState::kAbsent;
}

OutputDecision DecideOnOutput(UtilityContext* context, UtilityFileBlock* output, const OutputRules& rules) {
  constexpr uint32_t kErrorInUse = 39;
  std::string name = block_name(output);
  switch (ProbeOutputFile(name)) {
    case OutputState::kAbsent: return OutputDecision::kGoOn;
    case OutputState::kInUse:
      if (rules.in_use_message != 0) {
        FU0MESS(context, rules.in_use_message, 0, 1, name.c_str());
      } else {
        output->errorNumber = kErrorInUse;
        FU0FLMES(context, output);
      }
      return OutputDecision::kRefused;
    case OutputState::kExists: break;
  }
  // The question is put only when messageBoxFlag is 1; otherwise an existing output ends the run
  // with -1. An answer other than yes is kDeclined, which CopyToOutput turns into 0.
  if (context->messageBoxFlag != 1) {
    FU0MESS(context, kMessageOutputExists, 0, 1, name.c_str());
    return OutputDecision::kRefused;
  }
  std::string question = UtilityText(rules.question_text);
  if (FU0MESS(context, kMessageQuestionReplace, kStyleYesNo, 2, question.c_str(), name.c_str()) != kAnswerYes) {
    return OutputDecision::kDeclined;
  }
  // Added to the mode already set, so openMode must be assigned before this call and not after.
  output->openMode |= kOpenReplaceFile;
  return OutputDecision::kGoOn;
}

bool StagedOutput::discard() {
  if (replacement_ == nullptr) return true;
  std::string fresh = replacement_->fresh_name();
  bool removed = replacement_->discard();
  // A CLOSE that failed (a full disk) may have left the file manager's
  // journal of the fresh file.
  std::string journal = journal_of(fresh);
  // The delete stands before `removed` so that it is tried even when the fresh file could not be
  // removed.
  if (!fresh.empty() && os::file_status(journal)) removed = os::file_delete(journal) && removed;
  return removed;
}

int32_t StagedOutput::open(UtilityContext* context, UtilityFileBlock* output) {
  std::string target = block_name(output);
  replacement_ = std::make_unique<os::FileReplacement>(target, os::ReplacedFileMode::kKeepTarget,
                                                       os::other_links_setting(), os::FreshFile::kByName);
  RemoveStaleFreshJournals(target);
  const std::string& fresh = replacement_->fresh_name();
  if (fresh.empty() || fresh.size() >= sizeof(UtilityFileBlock::fileName)) {
    int error = replacement_->error();
    fail_with_system_error(output, error != 0 ? error : ENAMETOOLONG);
    replacement_.reset();
    return -1;
  }
  // The fresh file exists (empty) and is replaced by the OPEN.
  output->openMode |= kOpenReplaceFile;
  set_block_name(output, fresh);
  int32_t result = FU0FLOPN(context, output);
  // The block carries the fresh name only during the OPEN; later messages then name the target.
  set_block_name(output, target);
  return result;
}

bool StagedOutput::commit(UtilityFileBlock* output) {
  if (int error = replacement_->commit(); error != 0) {
    fail_with_system_error(output, error);
    return false;
  }
  return true;
}

int32_t CopyToOutput(CommandRun& run, const OutputRules& rules, RecordWriter write_records, void* state) {
  UtilityContext* context = run.context;
  UtilityFileBlock* output = run.output;
  bool extend = rules.extend;
  StagedOutput staged;
  if (!extend) {
    OutputDecision decision = DecideOnOutput(context, output, rules);
    if (decision != OutputDecision::kGoOn) {
      run.close(run.input);
      return decision == OutputDecision::kDeclined ? 0 : -1;
    }
  }
  if ((extend ? FU0FLOPN(context, output) : staged.open(context, output)) != 0) {
    FU0FLMES(context, output);
    run.close(run.input);
    return -1;
  }
  bool copied = write_records != nullptr ? write_records(run, state) : run.copy_records();
  // The close comes first in the expression so that it happens after a failed copy too; a failed
  // close makes the whole copy fail.
  copied = run.close(output) && copied;
  run.close(run.input);
  run.end_session();
  if (!copied) {
    if (!staged.discard()) ReportTexts(context, run.messages.step_failed, {kTextDeletingOutput, kTextFailed});
    return -1;
  }
  // The fresh file takes the target's place only after the close and the end of the session, so an
  // incomplete copy is not put there.
  if (!extend && !staged.commit(output)) {
    FU0FLMES(context, output);
    return -1;
  }
  run.report_count();
  return 0;
}

bool OpenInputForCopy(CommandRun& run) {
  // The output's modes are set here although only the input is opened: DecideOnOutput and
  // StagedOutput::open add the replace flag to them later.
  run.input->openMode = kOpenInput;
  run.input->accessMode = kAccessForward;
  run.output->openMode = kOpenOutput;
  run.output->accessMode = kAccessForward;
  if (FU0FLOPN(run.context, run.input) == 0) return true;
  FU0FLMES(run.context, run.input);
  return false;
}

int32_t CopyToNewFile(CommandRun& run, int32_t in_use_message) {
  constexpr int32_t kTextExtendNotAllowed = 228;
  UtilityContext* context = run.context;
  if (!run.allocate_record_buffer() || !run.begin_session()) return -1;
  if (context->extendOutput != 0) {
    ReportTexts(context, run.messages.problem, {kTextOutputFile, kTextExtendNotAllowed});
    return -1;
  }
  // Opening the input before CopyToOutput means that an input that cannot be opened ends the run
  // before the question and the fresh file.
  if (!OpenInputForCopy(run)) return -1;
  return CopyToOutput(run, {in_use_message, kTextOutputFile, false});
}

}  // namespace filetools
