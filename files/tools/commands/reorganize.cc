// FU1REORG: an indexed file rebuilt into a new one with the same
// attributes and keys: every record read in primary-key order and written
// in sequence, so the new file has no space left by deletions and a fresh
// index. The old file is never changed.
#include <cstring>

#include "files/tools/commands/command_run.h"
#include "files/tools/commands/output_file.h"

namespace filetools {
namespace {

constexpr int32_t kMessageOutputInUse = 1158;
constexpr int32_t kTextNotIndexed = 237;
constexpr int32_t kTextFormatNotAllowed = 222;
constexpr int32_t kTextLengthNotAllowed = 224;
constexpr int32_t kTextKeysNotAllowed = 216;
constexpr int32_t kTextInputNameMissing = 254;
constexpr int32_t kTextOutputNameMissing = 244;
// The growth the new file is made with (the file manager's OPEN parameter
// 45, read from header bytes 40 and 41).
constexpr uint32_t kNewFileGrowth = 1;

constexpr MessageNumbers kMessages{1118, 1119, 1120};

// Only an indexed organization, no format, length or (for the output) keys.
bool check_side(UtilityContext* context, int32_t file_text, uint8_t organization, uint8_t format, bool length_given,
                bool keys_given) {
  if (organization != 0 && organization != kOrganizationIndexed) {
    ReportTexts(context, kMessages.problem, {file_text, kTextOrganization, kTextNotIndexed});
    return false;
  }
  if (format != 0) {
    ReportTexts(context, kMessages.problem, {file_text, kTextRecordFormat, kTextFormatNotAllowed});
    return false;
  }
  if (length_given) {
    ReportTexts(context, kMessages.problem, {file_text, kTextGivenLength, kTextLengthNotAllowed});
    return false;
  }
  if (keys_given) {
    ReportTexts(context, kMessages.problem, {file_text, kTextKeys, kTextKeysNotAllowed});
    return false;
  }
  return true;
}

// The new file takes every attribute and key of the old one's header.
void take_over_attributes(const UtilityFileBlock* input, UtilityFileBlock* output) {
  UtilityFileBlock described = *input;
  std::memcpy(described.fileName, output->fileName, sizeof described.fileName);
  described.fileNameLength = output->fileNameLength;
  described.openState = kStateClosed;
  described.errorNumber = 0;
  *output = described;
  output->headerWord40 = kNewFileGrowth;
}

int32_t reorganize(CommandRun& run) {
  UtilityContext* context = run.context;
  UtilityFileBlock* input = run.input;
  UtilityFileBlock* output = run.output;
  run.messages = kMessages;
  if (!run.take_file_names(kTextInputNameMissing, kTextOutputNameMissing)) return -1;
  if (!check_side(context, kTextInputFile, context->inputOrganization, context->inputRecordFormat,
                  context->inputLengthGiven != 0, false)) {
    return -1;
  }
  input->organization = kFileIndexed;
  if (!LayoutFromHeader(context, input)) return -1;
  if (!check_side(context, kTextOutputFile, context->outputOrganization, context->outputRecordFormat,
                  context->outputLengthGiven != 0, context->keyDefinitionCount > 0)) {
    return -1;
  }
  take_over_attributes(input, output);
  return CopyToNewFile(run, kMessageOutputInUse);
}

}  // namespace
}  // namespace filetools

int32_t FU1REORG(int32_t count, char** arguments) {
  return filetools::RunCommand(count, arguments, filetools::reorganize);
}
