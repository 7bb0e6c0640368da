#include "files/tools/commands/command_run.h"

#include "files/tools/access/file_request.h"
#include "files/tools/services/services.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace filetools {

std::string UtilityText(int32_t id, int32_t number) {
  std::string result = caption_text(id);
  if (number >= 0) {
    // The caption is not used as a format: only "%d" itself is replaced.
    if (size_t at = result.find("%d"); at != std::string::npos) result.replace(at, 2, std::to_string(number));
  }
  return result;
}

std::string FilledCaption(int32_t id, std::initializer_list<std::string> values) {
  std::string format = caption_text(id);
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    size_t length = 0;
    if (format[i] == '%' && next != values.end()) {
      if (format.compare(i, 3, "%lu") == 0) length = 3;
      else if (i + 1 < format.size() && format[i + 1] != '\0' && std::strchr("sud", format[i + 1]) != nullptr) length = 2;
    }
    if (length == 0) {
      out += format[i];
      continue;
    }
    out += *next++;
    i += length - 1;
  }
  return out;
}

void ReportTexts(UtilityContext* context, int32_t message, std::initializer_list<int32_t> texts) {
  std::string inserts[3];
  int32_t count = 0;
  for (int32_t id : texts) {
    if (count == 3) break;
    inserts[count] = UtilityText(id, id == kTextTooLong ? kLongestFileName : -1);
    ++count;
  }
  FU0MESS(context, message, 0, count, inserts[0].c_str(), inserts[1].c_str(), inserts[2].c_str());
}

void ApplyLayout(UtilityFileBlock* file, uint32_t length, uint32_t minimum, bool variable) {
  file->maxRecordLength = length;
  file->minRecordLength = minimum;
  file->variableRecords = variable ? 1 : 0;
}

bool LayoutFromHeader(UtilityContext* context, UtilityFileBlock* file) {
  if (FU0GETIX(context, file) != 0) {
    FU0FLMES(context, file);
    return false;
  }
  uint32_t longest = file->headerMaxRecordLength;
  uint32_t shortest = file->headerMinRecordLength;
  if (shortest == longest) {
    ApplyLayout(file, longest, 0, false);
  } else {
    ApplyLayout(file, longest, shortest, true);
  }
  return true;
}

bool DescribeInputFile(UtilityContext* context, UtilityFileBlock* input) {
  constexpr int32_t kMessageOrganization = 1020;
  constexpr int32_t kMessageFormat = 1021;
  constexpr int32_t kMessageLengthZero = 1022;
  constexpr int32_t kMessageMinimumAbove = 1024;
  switch (context->inputOrganization) {
    case kOrganizationRecordSequential: input->organization = kFileRecordSequential; break;
    case kOrganizationLineSequential: input->organization = kFileLineSequential; break;
    case kOrganizationRelative: input->organization = kFileRelative; break;
    case kOrganizationIndexed: input->organization = kFileIndexed; break;
    default: FU0MESS(context, kMessageOrganization, 0, 0); return false;
  }
  if (input->organization == kFileIndexed) {
    if (!LayoutFromHeader(context, input)) return false;
  } else {
    uint32_t length = context->inputRecordLength > 0 ? static_cast<uint32_t>(context->inputRecordLength) : 0;
    uint32_t minimum = context->inputMinimumLength > 0 ? static_cast<uint32_t>(context->inputMinimumLength) : 0;
    if (context->inputRecordFormat == kFormatFixed) {
      ApplyLayout(input, length, length, false);
    } else if (context->inputRecordFormat == kFormatVariable) {
      if (minimum > length) {
        FU0MESS(context, kMessageMinimumAbove, 0, 0);
        return false;
      }
      ApplyLayout(input, length, minimum, true);
    } else {
      FU0MESS(context, kMessageFormat, 0, 0);
      return false;
    }
  }
  if (input->maxRecordLength == 0) {
    FU0MESS(context, kMessageLengthZero, 0, 0);
    return false;
  }
  return true;
}

bool TakeGivenLayout(UtilityContext* context, UtilityFileBlock* file, uint8_t format, bool given, int32_t length,
                     int32_t minimum, const LengthRules& rules) {
  if (!given) {
    ReportTexts(context, kMessageMissing, {rules.missing_text});
    return false;
  }
  if (length < 1 || length > kLongestRecord) {
    ReportTexts(context, kMessageProblem, {rules.file_text, kTextRecordLength, kTextLengthOutOfRange});
    return false;
  }
  if (format == kFormatFixed) {
    ApplyLayout(file, static_cast<uint32_t>(length), 0, false);
    return true;
  }
  if (format != kFormatVariable) {
    ReportTexts(context, kMessageMissing, {rules.format_text});
    return false;
  }
  if (minimum < 0 || length < minimum) {
    ReportTexts(context, kMessageProblem, {rules.file_text, rules.below_minimum_item, rules.below_minimum_text});
    return false;
  }
  ApplyLayout(file, static_cast<uint32_t>(length), static_cast<uint32_t>(minimum), true);
  return true;
}

bool CheckVariableSequential(UtilityContext* context, int32_t file_text, uint8_t organization, uint8_t format,
                             bool length_given, int32_t length_text) {
  constexpr int32_t kTextOrganizationNotAllowed = 246;
  constexpr int32_t kTextFormatNotAllowed = 231;
  if (organization != 0 && organization != kOrganizationRecordSequential) {
    ReportTexts(context, kMessageProblem, {file_text, kTextOrganization, kTextOrganizationNotAllowed});
    return false;
  }
  if (format != 0 && format != kFormatVariable) {
    ReportTexts(context, kMessageProblem, {file_text, kTextRecordFormat, kTextFormatNotAllowed});
    return false;
  }
  if (length_given) {
    ReportTexts(context, kMessageProblem, {file_text, kTextGivenLength, length_text});
    return false;
  }
  return true;
}

CommandRun::~CommandRun() {
  end_session();
  for (auto area = areas_.rbegin(); area != areas_.rend(); ++area) FU0MEMO(nullptr, 3, 0, &*area);
}

void* CommandRun::take(uint32_t size) {
  void* memory = nullptr;
  if (FU0MEMO(context, 2, size, &memory) != 0) return nullptr;
  areas_.push_back(memory);
  return memory;
}

bool CommandRun::start(int32_t count, char** arguments) {
  context = static_cast<UtilityContext*>(take(sizeof(UtilityContext)));
  if (context == nullptr) return false;
  if (FU0GETAR(context, count, arguments) != 0) return false;
  input = static_cast<UtilityFileBlock*>(take(sizeof(UtilityFileBlock)));
  output = static_cast<UtilityFileBlock*>(take(sizeof(UtilityFileBlock)));
  return input != nullptr && output != nullptr;
}

namespace {

bool take_name(UtilityContext* context, const MessageNumbers& messages, const char* name, UtilityFileBlock* file,
               int32_t which_text, int32_t missing_text) {
  if (name == nullptr || name[0] == '\0') {
    ReportTexts(context, messages.missing, {missing_text});
    return false;
  }
  size_t length = std::strlen(name);
  if (length > static_cast<size_t>(kLongestFileName)) {
    ReportTexts(context, messages.problem, {which_text, kTextFileName, kTextTooLong});
    return false;
  }
  std::memcpy(file->fileName, name, length);
  file->fileNameLength = static_cast<int16_t>(length);
  return true;
}

}  // namespace

bool CommandRun::take_file_names(int32_t input_missing_text, int32_t output_missing_text) {
  return take_name(context, messages, context->inputFileName, input, kTextInputFile, input_missing_text) &&
         take_name(context, messages, context->outputFileName, output, kTextOutputFile, output_missing_text);
}

bool CommandRun::take_named_files(int32_t input_missing_message, int32_t output_missing_message) {
  for (auto [name, message] : {std::pair{context->inputFileName, input_missing_message},
                               std::pair{context->outputFileName, output_missing_message}}) {
    if (name == nullptr || name[0] == '\0') {
      FU0MESS(context, message, 0, 0);
      return false;
    }
  }
  return take_file_names(0, 0);
}

bool CommandRun::take_input_name(int32_t missing_message) {
  if (context->inputFileName == nullptr || context->inputFileName[0] == '\0') {
    FU0MESS(context, missing_message, 0, 0);
    return false;
  }
  return take_name(context, messages, context->inputFileName, input, kTextInputFile, 0);
}

bool CommandRun::allocate_record_buffer() {
  buffer_ = take(output->maxRecordLength);
  input->recordArea = buffer_;
  output->recordArea = buffer_;
  return buffer_ != nullptr;
}

bool CommandRun::begin_session() {
  if (FU0FLENV(context, 0) != 0) {
    ReportTexts(context, messages.step_failed, {kTextSession, kTextFailedToBegin});
    return false;
  }
  session_open_ = true;
  return true;
}

void CommandRun::end_session() {
  if (!session_open_) return;
  session_open_ = false;
  if (FU0FLENV(context, 1) != 0) ReportTexts(context, messages.step_failed, {kTextSession, kTextFailedToEnd});
}

bool CommandRun::close(UtilityFileBlock* file) {
  if ((file->openState & kStateOpen) == 0) return true;
  if (FU0FLCLS(context, file) == 0) return true;
  FU0FLMES(context, file);
  return false;
}

namespace {

// The records a copy reads and writes under one hold of the file manager's
// mutex: other threads' requests wait at most that long, and the copy does
// not take the mutex twice a record.
constexpr int kRecordsPerHold = 64;

enum class CopyStep { kCopied, kEnd, kReadFailed, kWriteFailed };

}  // namespace

bool CommandRun::copy_records() {
  auto* area = static_cast<uint8_t*>(buffer_);
  auto copy_one = [&] {
    if (FU0FLRED(context, input) != 0) {
      return input->errorNumber == kErrorEndOfFile ? CopyStep::kEnd : CopyStep::kReadFailed;
    }
    uint32_t length = input->variableRecords == 1 ? input->recordLength : input->maxRecordLength;
    if (output->variableRecords == 0 && length < output->maxRecordLength) {
      std::memset(area + length, 0, output->maxRecordLength - length);
      length = output->maxRecordLength;
    }
    output->recordLength = length;
    if (FU0FLWTE(context, output) != 0) return CopyStep::kWriteFailed;
    ++records;
    return CopyStep::kCopied;
  };
  for (;;) {
    CopyStep step = CopyStep::kCopied;
    {
      FileManagerHold hold;
      for (int i = 0; i < kRecordsPerHold && step == CopyStep::kCopied; ++i) step = copy_one();
    }
    // A failure's message is shown without the mutex.
    switch (step) {
      case CopyStep::kCopied: break;
      case CopyStep::kEnd: return true;
      case CopyStep::kReadFailed: FU0FLMES(context, input); return false;
      case CopyStep::kWriteFailed: FU0FLMES(context, output); return false;
    }
  }
}

void CommandRun::report_count() {
  char count[16];
  std::snprintf(count, sizeof count, "%u", records);
  FU0MESS(context, kMessageRecordsWritten, 0, 1, count);
}

int32_t RunCommand(int32_t count, char** arguments, int32_t (*command)(CommandRun& run)) {
  CommandRun run;
  if (!run.start(count, arguments)) return -1;
  return command(run);
}

}  // namespace filetools
