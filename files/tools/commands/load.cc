// FU1LOAD: a record sequential, relative or indexed file built from (or,
// with -e, extended by) the variable-length records of a record sequential
// file, one for one and unchanged. A fixed-format output fills shorter
// records with 0x00 bytes.
#include <string>
#include <utility>

#include "files/tools/access/copy_messages.h"
#include "files/tools/commands/command_run.h"
#include "files/tools/commands/output_file.h"

namespace filetools {
namespace {

constexpr int32_t kTextOutputOrganization = 247;
constexpr int32_t kTextInputLengthGiven = 252;
constexpr int32_t kTextKeysWhenExtending = 229;
constexpr int32_t kTextKeysForOrganization = 236;
constexpr int32_t kTextInputNameMissing = 254;
constexpr int32_t kTextOutputNameMissing = 244;
constexpr int32_t kTextOutputLengthMissing = 242;
constexpr int32_t kTextOutputFormat = 241;
constexpr int32_t kMessageOutputInUse = 1156;

uint8_t output_organization(uint8_t given) {
  switch (given) {
    case kOrganizationRecordSequential: return kFileRecordSequential;
    case kOrganizationRelative: return kFileRelative;
    case kOrganizationIndexed: return kFileIndexed;
    default: return 0;
  }
}

// The output name with the extension "bak" in place of its own.
std::string backup_name(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t dot = name.rfind('.');
  bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? name.substr(0, dot) : name) + ".bak";
}

bool check_input(UtilityContext* context, UtilityFileBlock* input) {
  if (!CheckVariableSequential(context, kTextInputFile, context->inputOrganization, context->inputRecordFormat,
                               context->inputLengthGiven != 0, kTextInputLengthGiven)) {
    return false;
  }
  input->organization = kFileRecordSequential;
  input->variableRecords = 1;
  return true;
}

bool check_output(UtilityContext* context, UtilityFileBlock* output) {
  output->organization = output_organization(context->outputOrganization);
  if (output->organization == 0) {
    ReportTexts(context, kMessageProblem, {kTextOutputFile, kTextOrganization, kTextOutputOrganization});
    return false;
  }
  bool indexed = output->organization == kFileIndexed;
  bool extend = context->extendOutput != 0;
  if (indexed && extend) {
    if (!LayoutFromHeader(context, output)) return false;
  } else {
    static constexpr LengthRules kRules{kTextOutputFile, kTextOutputLengthMissing, kTextGivenLength,
                                        kTextBelowMinimum, kTextOutputFormat};
    if (!TakeGivenLayout(context, output, context->outputRecordFormat, context->outputLengthGiven != 0,
                         context->outputRecordLength, context->outputMinimumLength, kRules)) {
      return false;
    }
  }
  bool keys = context->keyDefinitionCount > 0;
  if (indexed && !extend && !keys) {
    ReportTexts(context, kMessageMissing, {kTextKeys});
    return false;
  }
  if (keys && (!indexed || extend)) {
    ReportTexts(context, kMessageProblem,
                {kTextOutputFile, kTextKeys, indexed ? kTextKeysWhenExtending : kTextKeysForOrganization});
    return false;
  }
  return true;
}

// A copy of the output file beside it, taken before it is extended.
class Backup {
 public:
  Backup(UtilityContext* context, std::string output) : context_(context), output_(std::move(output)) {}
  // False after the copy's message.
  bool make() {
    name_ = backup_name(output_);
    int32_t message = FU0FCPY(context_, output_.c_str(), name_.c_str(), 0);
    if (message == 0) return true;
    std::string tried = std::move(name_);
    name_.clear();
    // The first insert names the file the message is about; the backup's
    // name follows.
    FU0MESS(context_, message, 0, 2, copy_message_file(message, output_, tried).c_str(), tried.c_str());
    return false;
  }
  // The output file as it was before, and the backup gone.
  void put_back() {
    if (name_.empty()) return;
    char detail[16] = {};
    FU0FDEL(context_, output_.c_str(), detail);
    if (FU0FCPY(context_, name_.c_str(), output_.c_str(), 0) == 0) FU0FDEL(context_, name_.c_str(), detail);
  }

 private:
  UtilityContext* context_;
  std::string output_;
  std::string name_;
};

int32_t load(CommandRun& run) {
  UtilityContext* context = run.context;
  UtilityFileBlock* input = run.input;
  UtilityFileBlock* output = run.output;
  if (!run.take_file_names(kTextInputNameMissing, kTextOutputNameMissing)) return -1;
  if (!check_input(context, input) || !check_output(context, output)) return -1;
  ApplyLayout(input, output->maxRecordLength, output->minRecordLength, true);
  if (!run.allocate_record_buffer() || !run.begin_session()) return -1;

  bool extend = context->extendOutput != 0;
  input->openMode = kOpenInput;
  input->accessMode = kAccessForward;
  output->openMode = extend ? kOpenExtend : kOpenOutput;
  output->accessMode = output->organization == kFileIndexed ? kAccessKeyed : kAccessForward;

  Backup backup(context, std::string(output->fileName, static_cast<size_t>(output->fileNameLength)));
  if (extend && context->messageBoxFlag != 1 && !backup.make()) return -1;
  if (FU0FLOPN(context, input) != 0) {
    FU0FLMES(context, input);
    run.end_session();
    backup.put_back();
    return -1;
  }
  // An extended file keeps the records written, and the backup stays.
  return CopyToOutput(run, {kMessageOutputInUse, kTextOutputFile, extend});
}

}  // namespace
}  // namespace filetools

int32_t FU1LOAD(int32_t count, char** arguments) { return filetools::RunCommand(count, arguments, filetools::load); }
