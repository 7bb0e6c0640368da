// FU1ULOAD: every record of a record sequential, relative or indexed file
// (in key order for an indexed one) written unchanged to a record
// sequential file of variable-length records. Records of a fixed-format
// input keep their full length.
#include "files/tools/commands/command_run.h"
#include "files/tools/commands/output_file.h"

namespace filetools {
namespace {

// Unloading runs as a callback under RunCommand, which hands it the parsed context and the two
// file blocks. Both sides are checked before the copy starts: the input check settles organization
// and record lengths, the output check admits one kind of target, and the input's lengths then
// become the output's.
constexpr int32_t kTextOutputLengthGiven = 243;
constexpr int32_t kTextKeysNotAllowed = 216;
constexpr int32_t kTextInputNameMissing = 254;
constexpr int32_t kTextOutputNameMissing = 244;
constexpr int32_t kTextInputOrganization = 249;
constexpr int32_t kTextInputFormat = 250;
constexpr int32_t kTextInputLengthMissing = 251;
constexpr int32_t kMessageOutputInUse = 1157;

// Organization codes of the options (0x11, 0x21, 0x31) become file block codes (2, 4, 6). An
// indexed file describes itself in its header, so options given for its layout are not passed on.
// Line sequential (0x12) and an omitted organization (0) both end in the default case.
bool check_input(UtilityContext* context, UtilityFileBlock* input) {
  switch (context->inputOrganization) {
    case kOrganizationRecordSequential:
    case kOrganizationRelative: {
      input->organization =
          context->inputOrganization == kOrganizationRelative ? kFileRelative : kFileRecordSequential;
      static constexpr LengthRules kRules{kTextInputFile, kTextInputLengthMissing, kTextRecordLength,
                                          kTextLengthOutOfRange, kTextInputFormat};
      return TakeGivenLayout(context, input, context->inputRecordFormat, context->inputLengthGiven != 0,
                             context->inputRecordLength, context->inputMinimumLength, kRules);
    }
    case kOrganizationIndexed: input->organization = kFileIndexed; return LayoutFromHeader(context, input);
    default: ReportTexts(context, kMessageMissing, {kTextInputOrganization}); return false;
  }
}

bool check_output(UtilityContext* context, UtilityFileBlock* output) {
  if (!CheckVariableSequential(context, kTextOutputFile, context->outputOrganization, context->outputRecordFormat,
                               context->outputLengthGiven != 0, kTextOutputLengthGiven)) {
    return false;
  }
  // A record sequential output has no keys, so even one key definition is refused rather than
  // ignored.
  if (context->keyDefinitionCount > 0) {
    ReportTexts(context, kMessageProblem, {kTextOutputFile, kTextKeys, kTextKeysNotAllowed});
    return false;
  }
  output->organization = kFileRecordSequential;
  return true;
}

int32_t unload(CommandRun& run) {
  UtilityContext* context = run.context;
  UtilityFileBlock* input = run.input;
  UtilityFileBlock* output = run.output;
  if (!run.take_file_names(kTextInputNameMissing, kTextOutputNameMissing)) return -1;
  // The input goes first, and its failure skips the output check, so one run reports one side's
  // problem.
  if (!check_input(context, input) || !check_output(context, output)) return -1;
  // Must follow check_input, which settles the lengths read here.
  ApplyLayout(output, input->maxRecordLength, input->minRecordLength, true);
  return CopyToNewFile(run, kMessageOutputInUse);
}

}  // namespace
}  // namespace filetools

int32_t FU1ULOAD(int32_t count, char** arguments) { return filetools::RunCommand(count, arguments, filetools::unload); }
