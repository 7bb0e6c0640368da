// FU1BRWS2: records of a record sequential, line sequential, relative or
// indexed file dumped on standard output in hexadecimal and as characters,
// from a start position (record number, relative record number or key
// value) to an end condition (record number, relative record number, key
// value or a total), in ascending or descending order.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "files/tools/commands/browse_keys.h"
#include "files/tools/commands/command_run.h"
#include "files/tools/commands/record_dump.h"
#include "files/tools/services/services.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/files/file.h"

namespace filetools {
namespace {

constexpr int32_t kMessageNoInputName = 1018;
constexpr int32_t kMessageFixedRecordCut = 1037;
constexpr int32_t kMessageVariableRecordCut = 1038;
constexpr int32_t kMessageBadHexadecimal = 1165;
constexpr int32_t kMessageStartNotFound = 1166;
constexpr int32_t kMessageEndKind = 1167;
constexpr int32_t kMessageKeyNumber = 1168;
constexpr int32_t kMessageOrder = 1169;
constexpr int32_t kMessageStartKind = 1170;
constexpr int32_t kTextFixedRecords = 343;
constexpr int32_t kTextVariableRecords = 344;
constexpr uint32_t kErrorRecordCut = 258;

constexpr uint8_t kByRecordNumber = 1;
constexpr uint8_t kByRelativeNumber = 2;
constexpr uint8_t kByTotal = 5;
constexpr uint8_t kAscending = 1;
constexpr uint8_t kDescending = 2;
constexpr int32_t kCodeSetEbcdicKana = 2;
constexpr int32_t kCodeSetEbcdicLatin = 3;

// The start and end kinds, orders and key numbers each organization
// allows (kinds as bit sets).
struct AllowedRange {
  uint8_t organization;
  uint32_t start_kinds;
  uint32_t end_kinds;
  bool descending;
  int32_t organization_text;
};
constexpr uint32_t kinds(std::initializer_list<int> list) {
  uint32_t set = 0;
  for (int kind : list) set |= 1u << kind;
  return set;
}
constexpr AllowedRange kAllowed[] = {
    {kFileRecordSequential, kinds({0, 1}), kinds({0, 1, 5}), false, 345},
    {kFileLineSequential, kinds({0, 1}), kinds({0, 1, 5}), false, 348},
    {kFileRelative, kinds({0, 1, 2}), kinds({0, 2, 5}), true, 346},
    {kFileIndexed, kinds({0, 1, 3, 4, 6}), kinds({0, 3, 4, 5, 6}), true, 347},
};

const AllowedRange& allowed_for(uint8_t organization) {
  for (const AllowedRange& range : kAllowed) {
    if (range.organization == organization) return range;
  }
  return kAllowed[0];
}

bool refuse(UtilityContext* context, int32_t message) {
  FU0MESS(context, message, 0, 0);
  return false;
}

bool parameters_allowed(UtilityContext* context, const UtilityFileBlock* input, const AllowedRange& range) {
  if (context->browseOrder == 0) context->browseOrder = kAscending;
  if (!(range.start_kinds & (1u << (context->startKind & 31)))) return refuse(context, kMessageStartKind);
  if (!(range.end_kinds & (1u << (context->endKind & 31)))) return refuse(context, kMessageEndKind);
  if (context->browseOrder != kAscending && !(range.descending && context->browseOrder == kDescending)) {
    return refuse(context, kMessageOrder);
  }
  int32_t keys = input->organization == kFileIndexed ? static_cast<int32_t>(input->keyCount) : 1;
  if (context->browseKeyNumber < 0 || context->browseKeyNumber > keys - 1) return refuse(context, kMessageKeyNumber);
  return true;
}

CharacterColumn character_column(const UtilityContext* context) {
  CharacterColumn column;
  void* library = FU0GJLB2();
  if ((context->codeSet == kCodeSetEbcdicKana || context->codeSet == kCodeSetEbcdicLatin) && library != nullptr) {
    column.from_ebcdic =
        platform::os::find_entry<int32_t (*)(int32_t, int32_t, int32_t)>(library, "XCV_EBCJIS");
    column.variant = context->codeSet == kCodeSetEbcdicKana ? 1 : 0;
  }
  column.japanese = GetCountryCode() == 81;
  auto status = platform::os::file_status(static_cast<platform::os::FileHandle>(fileno(stdout)));
  column.terminal = status && status->kind == platform::os::FileKind::kTerminal;
  return column;
}

class Browse {
 public:
  explicit Browse(CommandRun& run) : run_(run), context_(run.context), file_(run.input) {}
  ~Browse() { run_.close(file_); }

  int32_t run() {
    if (!run_.take_input_name(kMessageNoInputName) || !DescribeInputFile(context_, file_)) return -1;
    const AllowedRange& range = allowed_for(file_->organization);
    if (!parameters_allowed(context_, file_, range)) return -1;
    if (!run_.begin_session()) return -1;
    if (!open()) return -1;
    bool positioned = false;
    if (!position(positioned)) return -1;
    if (positioned && !show_range(range)) return -1;
    std::fflush(stdout);
    char count[16];
    std::snprintf(count, sizeof count, "%u", shown_);
    FU0MESS(context_, kMessageRecordsWritten, 0, 1, count);
    return shown_ > 0 ? 0 : -1;
  }

 private:
  bool descending() const { return context_->browseOrder == kDescending; }

  bool open() {
    file_->openMode = kOpenInput | kOpenShared;
    file_->accessMode = descending() ? kAccessBackward : kAccessForward;
    file_->keyOfReference = static_cast<uint8_t>(context_->browseKeyNumber);
    if (FU0FLOPN(context_, file_) != 0) {
      FU0FLMES(context_, file_);
      return false;
    }
    record_ = static_cast<uint8_t*>(run_.take(file_->maxRecordLength));
    file_->recordArea = record_;
    return record_ != nullptr;
  }

  bool start(uint8_t condition) {
    file_->startCondition = condition;
    return FU0FLSTR(context_, file_) == 0;
  }

  // The file positioned at its first record to show; `positioned` false
  // when a file without records has no position at all.
  bool position(bool& positioned) {
    positioned = true;
    bool keyed = file_->organization == kFileRelative || file_->organization == kFileIndexed;
    uint8_t kind = context_->startKind;
    if (keyed && !start(descending() ? kStartLast : kStartFirst) && kind == 0) {
      positioned = false;
      return true;
    }
    switch (kind) {
      case 0: return true;
      case kByRecordNumber:
        for (int32_t i = 1; i < context_->startNumber; ++i) {
          if (FU0FLRED(context_, file_) != 0) return refuse(context_, kMessageStartNotFound);
          ++dropped_;
        }
        return true;
      case kByRelativeNumber:
        file_->relativeRecordNumber = static_cast<uint32_t>(context_->startNumber);
        return start(descending() ? kStartNotGreater : kStartNotLess) || refuse(context_, kMessageStartNotFound);
      default: {
        std::optional<std::string> value = BrowseKeyValue(context_, file_, kind, context_->startText, false);
        if (!value) return refuse(context_, kMessageBadHexadecimal);
        std::memset(record_, 0, file_->maxRecordLength);
        PlaceKeyValue(file_, *value);
        return start(descending() ? kStartNotGreater : kStartNotLess) || refuse(context_, kMessageStartNotFound);
      }
    }
  }

  // Whether the record just read lies beyond the end condition.
  bool beyond_end() const {
    switch (context_->endKind) {
      case kByRecordNumber: return dropped_ + shown_ + 1 > static_cast<uint32_t>(context_->endNumber);
      case kByTotal: return shown_ >= static_cast<uint32_t>(context_->endNumber);
      case kByRelativeNumber: {
        auto end = static_cast<uint32_t>(context_->endNumber);
        return descending() ? file_->relativeRecordNumber < end : file_->relativeRecordNumber > end;
      }
      case 0: return false;
      default: {
        int order = CompareRecordKey(file_, end_value_);
        return descending() ? order < 0 : order > 0;
      }
    }
  }

  bool show_range(const AllowedRange& range) {
    uint8_t end = context_->endKind;
    if (end != 0 && end != kByRecordNumber && end != kByRelativeNumber && end != kByTotal) {
      std::optional<std::string> value = BrowseKeyValue(context_, file_, end, context_->endText, true);
      if (!value) return refuse(context_, kMessageBadHexadecimal);
      end_value_ = *value;
    }
    CharacterColumn column = character_column(context_);
    for (;;) {
      if (FU0FLRED(context_, file_) != 0) return read_ended();
      // Records beyond the end are not shown, and none after them.
      if (beyond_end()) return true;
      if (shown_ == 0) print_heading(range);
      uint32_t length = file_->variableRecords ? file_->recordLength : file_->maxRecordLength;
      PrintRecordDump(stdout, record_, length, column);
      ++shown_;
    }
  }

  bool read_ended() {
    if (file_->errorNumber == kErrorEndOfFile) return true;
    if (file_->errorNumber == kErrorRecordCut) {
      char ordinal[16];
      std::snprintf(ordinal, sizeof ordinal, "%u", shown_ + 1);
      std::fflush(stdout);
      FU0MESS(context_, file_->variableRecords ? kMessageVariableRecordCut : kMessageFixedRecordCut, 0, 1, ordinal);
      return false;
    }
    std::fflush(stdout);
    FU0FLMES(context_, file_);
    return false;
  }

  void print_heading(const AllowedRange& range) {
    std::string heading = caption_text(file_->variableRecords ? kTextVariableRecords : kTextFixedRecords) +
                          caption_text(range.organization_text) + file_->fileName + "\n";
    std::fputs(heading.c_str(), stdout);
  }

  CommandRun& run_;
  UtilityContext* context_;
  UtilityFileBlock* file_;
  uint8_t* record_ = nullptr;
  uint32_t dropped_ = 0;
  uint32_t shown_ = 0;
  std::string end_value_;
};

int32_t browse(CommandRun& run) { return Browse(run).run(); }

}  // namespace
}  // namespace filetools

int32_t FU1BRWS2(int32_t count, char** arguments) { return filetools::RunCommand(count, arguments, filetools::browse); }
