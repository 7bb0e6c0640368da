// FU1SORT: the records of a record sequential, line sequential, relative
// or indexed file sorted by up to 64 keys and written to a record
// sequential file of variable-length records. The sorting is done by a
// sort library through its session entries: every record is put, the
// input ended, and the sorted records are got back one by one. Records
// with equal keys keep their input order.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "files/tools/commands/command_run.h"
#include "files/tools/commands/output_file.h"
#include "files/tools/commands/sort_library.h"

namespace filetools {
namespace {

constexpr int32_t kMessageNoInputName = 1018;
constexpr int32_t kMessageNoOutputName = 1019;
constexpr int32_t kMessageLengthTooLong = 1023;
constexpr int32_t kMessageNoKey = 1025;
constexpr int32_t kMessageTooManyKeys = 1026;
constexpr int32_t kMessageKeyType = 1027;
constexpr int32_t kMessageKeyOrder = 1028;
constexpr int32_t kMessageKeyLength = 1029;
constexpr int32_t kMessageKeyPosition = 1030;
constexpr int32_t kMessageSortMemory = 1031;
constexpr int32_t kMessageSortOpen = 1032;
constexpr int32_t kMessageSortEndInput = 1033;
constexpr int32_t kMessageSortPut = 1034;
constexpr int32_t kMessageSortGet = 1035;
constexpr int32_t kMessageShortRecord = 1036;
constexpr int32_t kMessageFixedRecordCut = 1037;
constexpr int32_t kMessageVariableRecordCut = 1038;
constexpr int32_t kMessageWorkFileCreate = 1039;
constexpr int32_t kMessageWorkFileOpen = 1040;
constexpr int32_t kMessageWorkFileFull = 1041;
constexpr int32_t kMessageWorkFileIo = 1042;
constexpr int32_t kMessageNoSortLibrary = 1197;
constexpr int32_t kTextQuestion = 267;

constexpr uint32_t kLongestSortRecord = 19436;
constexpr uint32_t kErrorRecordCut = 258;
constexpr int32_t kCodeSetEbcdicKana = 2;
constexpr int32_t kCodeSetEbcdicLatin = 3;
constexpr uint8_t kCodeKindEbcdic = 236;
constexpr uint8_t kCodeKindOther = 237;
constexpr uint8_t kSortCheck = 3;

// Key types 1 to 12: the lengths allowed in bytes and the sort library's
// type code.
struct KeyRule {
  uint32_t shortest;
  uint32_t longest;
  uint8_t code;
};
constexpr KeyRule kKeyRules[] = {
    {0, 0, 0},        // no type 0
    {1, 16382, 161},  // characters (177 with an EBCDIC code set)
    {1, 255, 193},    // bits: the length is the mask
    {1, 63, 162},     // zoned decimal, sign in the last digit
    {1, 63, 165},     // zoned decimal, sign in the first digit
    {2, 64, 163},     // leading separate sign
    {2, 64, 164},     // trailing separate sign
    {1, 32, 197},     // packed decimal
    {1, 16382, 194},  // binary, most significant byte first
    {1, 16382, 199},  // binary, least significant byte first
    {4, 8, 195},      // floating point, 4 or 8 bytes only
    {1, 16382, 202},  // collated
    {1, 16382, 213},  // UTF-16 (214 big-endian)
};
constexpr uint8_t kTypeCharacters = 1;
constexpr uint8_t kTypeBits = 2;
constexpr uint8_t kTypeFloating = 10;
constexpr uint8_t kTypeUtf16 = 12;
constexpr uint8_t kCodeEbcdicCharacters = 177;
constexpr uint8_t kCodeUtf16BigEndian = 214;

void show_number(UtilityContext* context, int32_t message, uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
  FU0MESS(context, message, 0, 1, text);
}

void show_code(UtilityContext* context, int32_t message, uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(code));
  FU0MESS(context, message, 0, 1, text);
}

bool ebcdic_code_set(const UtilityContext* context) {
  return context->codeSet == kCodeSetEbcdicKana || context->codeSet == kCodeSetEbcdicLatin;
}

// The input described as every reading command does, no longer than a
// sort record; false after the message.
bool describe_input(UtilityContext* context, UtilityFileBlock* input) {
  if (!DescribeInputFile(context, input)) return false;
  if (input->maxRecordLength > kLongestSortRecord) {
    FU0MESS(context, kMessageLengthTooLong, 0, 0);
    return false;
  }
  return true;
}

// Every key checked against its type and the record, in order, and put in
// the sort library's key list; false after the message.
bool build_key_list(UtilityContext* context, uint32_t record_length, SortKeyList* list) {
  if (context->sortKeyCount < 1) {
    FU0MESS(context, kMessageNoKey, 0, 0);
    return false;
  }
  if (context->sortKeyCount > kMaxSortKeys) {
    show_number(context, kMessageTooManyKeys, kMaxSortKeys);
    return false;
  }
  const bool ebcdic = ebcdic_code_set(context);
  list->count = static_cast<uint32_t>(context->sortKeyCount);
  for (uint32_t i = 0; i < list->count; ++i) {
    const UtilitySortKey& key = context->sortKeys[i];
    const uint32_t number = i + 1;
    if (key.type == 0 || key.type >= std::size(kKeyRules)) {
      show_number(context, kMessageKeyType, number);
      return false;
    }
    if (key.order != 1 && key.order != 2) {
      show_number(context, kMessageKeyOrder, number);
      return false;
    }
    const KeyRule& rule = kKeyRules[key.type];
    bool length_allowed = key.type == kTypeFloating ? key.length == 4 || key.length == 8
                                                    : key.length >= rule.shortest && key.length <= rule.longest;
    if (!length_allowed) {
      show_number(context, kMessageKeyLength, number);
      return false;
    }
    // A bit key is a mask over one byte; it may start at the record length
    // (the sort library then refuses the byte beyond the record).
    uint64_t end = key.type == kTypeBits ? key.offset : uint64_t{key.offset} + key.length;
    if (end > record_length) {
      show_number(context, kMessageKeyPosition, number);
      return false;
    }
    SortKeyEntry& entry = list->keys[i];
    entry.offset = key.offset;
    entry.length = key.length;
    entry.order = key.order == 1 ? 0x10 : 0x20;
    entry.type = rule.code;
    if (key.type == kTypeCharacters && ebcdic) entry.type = kCodeEbcdicCharacters;
    if (key.type == kTypeUtf16 && context->unicodeBigEndian == 1) entry.type = kCodeUtf16BigEndian;
  }
  return true;
}

struct SortRun {
  SortLibrary library;
  bool ebcdic = false;
  SortParameterBlock parameters{};
  SortResultBlock result{};
  SortKeyList* keys = nullptr;
};

// A put refused by the sort library: the message of its error code.
void report_put_error(UtilityContext* context, uint32_t code, int32_t other_message) {
  switch (code) {
    case kSortWorkFileOpen: FU0MESS(context, kMessageWorkFileOpen, 0, 0); break;
    case kSortWorkFileFull: FU0MESS(context, kMessageWorkFileFull, 0, 0); break;
    case kSortWorkFileCreate: FU0MESS(context, kMessageWorkFileCreate, 0, 0); break;
    case kSortWorkFileIo: FU0MESS(context, kMessageWorkFileIo, 0, 0); break;
    default: show_code(context, other_message, code); break;
  }
}

// Every input record handed to the sort library, then the end of input.
bool put_records(CommandRun& run, SortRun& sort) {
  UtilityContext* context = run.context;
  UtilityFileBlock* input = run.input;
  uint64_t put = 0;
  for (;;) {
    if (FU0FLRED(context, input) != 0) {
      if (input->errorNumber == kErrorEndOfFile) break;
      if (input->errorNumber == kErrorRecordCut) {
        show_number(context, input->variableRecords == 1 ? kMessageVariableRecordCut : kMessageFixedRecordCut,
                    put + 1);
      } else {
        FU0FLMES(context, input);
      }
      return false;
    }
    if (input->variableRecords != 1 && input->recordLength < input->maxRecordLength) {
      show_number(context, kMessageShortRecord, put + 1);
      return false;
    }
    sort.result.record = input->recordArea;
    sort.result.record_length = input->recordLength;
    sort.result.record_type = kSortRecord;
    if (sort.library.put(&sort.result) != 0) {
      report_put_error(context, sort.result.result, kMessageSortPut);
      return false;
    }
    ++put;
  }
  sort.result.record = nullptr;
  sort.result.record_length = 0;
  sort.result.record_type = kSortEnd;
  if (sort.library.put(&sort.result) != 1) {
    report_put_error(context, sort.result.result, kMessageSortEndInput);
    return false;
  }
  return true;
}

// Every sorted record got back and written.
bool get_records(CommandRun& run, SortRun& sort) {
  UtilityContext* context = run.context;
  UtilityFileBlock* output = run.output;
  run.records = 0;
  for (;;) {
    int32_t got = sort.library.get(&sort.result);
    if (got == 1) return true;
    // A record longer than the sort was opened with cannot be one of ours.
    if (got == 0 && sort.result.record_length > output->maxRecordLength) got = -1;
    if (got != 0) {
      uint32_t code = sort.result.result;
      if (code == kSortNoMemory) FU0MESS(context, kMessageSortMemory, 0, 0);
      else if (code == kSortWorkFileIo) FU0MESS(context, kMessageWorkFileIo, 0, 0);
      else show_code(context, kMessageSortGet, code);
      return false;
    }
    std::memcpy(output->recordArea, sort.result.record, sort.result.record_length);
    output->recordLength = sort.result.record_length;
    if (FU0FLWTE(context, output) != 0) {
      FU0FLMES(context, output);
      return false;
    }
    ++run.records;
  }
}

bool sort_records(CommandRun& run, void* opaque) {
  auto& sort = *static_cast<SortRun*>(opaque);
  UtilityContext* context = run.context;
  if (!sort.library.bind(sort.ebcdic)) {
    FU0MESS(context, kMessageNoSortLibrary, 0, 0);
    return false;
  }
  if (sort.library.open(&sort.parameters, &sort.result, sort.keys) != 0) {
    if (sort.result.result == kSortNoMemory) FU0MESS(context, kMessageSortMemory, 0, 0);
    else show_code(context, kMessageSortOpen, sort.result.result);
    return false;
  }
  if (!sort.library.has_record_entries()) {
    FU0MESS(context, kMessageNoSortLibrary, 0, 0);
    return false;
  }
  return put_records(run, sort) && get_records(run, sort);
}

int32_t sort(CommandRun& run) {
  UtilityContext* context = run.context;
  UtilityFileBlock* input = run.input;
  UtilityFileBlock* output = run.output;
  if (!run.take_named_files(kMessageNoInputName, kMessageNoOutputName)) return -1;
  if (!describe_input(context, input)) return -1;

  SortRun sort;
  sort.ebcdic = ebcdic_code_set(context);
  sort.keys = static_cast<SortKeyList*>(run.take(sizeof(SortKeyList)));
  if (sort.keys == nullptr || !build_key_list(context, input->maxRecordLength, sort.keys)) return -1;
  sort.parameters.kind = 's';
  sort.parameters.format = input->variableRecords == 1 ? 'v' : 'f';
  sort.parameters.options = kSortOptionKeepOrder;
  sort.parameters.sort_check = kSortCheck;
  sort.parameters.code_kind = sort.ebcdic ? kCodeKindEbcdic : kCodeKindOther;
  sort.parameters.record_length = input->maxRecordLength;

  output->organization = kFileRecordSequential;
  ApplyLayout(output, input->maxRecordLength, 0, true);
  if (!run.allocate_record_buffer() || !run.begin_session() || !OpenInputForCopy(run)) return -1;
  return CopyToOutput(run, {0, kTextQuestion, false}, sort_records, &sort);
}

}  // namespace
}  // namespace filetools

int32_t FU1SORT(int32_t count, char** arguments) { return filetools::RunCommand(count, arguments, filetools::sort); }
