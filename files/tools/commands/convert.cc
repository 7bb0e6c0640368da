// FU1CONV: a file converted field by field between its text form (line
// sequential, one record per line) and its binary form (record sequential,
// variable-length records), by the conversion items of -c and the code
// set of -k.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/tools/commands/command_run.h"
#include "files/tools/commands/output_file.h"
#include "files/tools/commands/record_conversion.h"
#include "platform/os/libraries/dynamic_library.h"

namespace filetools {
namespace {

constexpr uint8_t kToBinary = 17;
constexpr uint8_t kToText = 19;
constexpr int32_t kMessageNoDirection = 1043;
constexpr int32_t kMessageNoItems = 1044;
constexpr int32_t kMessageMixedItems = 1045;
constexpr int32_t kMessageNoInputName = 1046;
constexpr int32_t kMessageNoOutputName = 1047;
constexpr int32_t kMessageBadHexadecimal = 1054;
constexpr int32_t kMessageTooLong = 1055;
constexpr int32_t kMessageConversionFailed = 1196;
constexpr int32_t kMessageNoEbcdicLibraries = 1200;
constexpr int32_t kTextQuestion = 267;
constexpr uint32_t kRecordLimit = 32760;
constexpr int32_t kCodeSetEbcdicKana = 2;
constexpr int32_t kCodeSetEbcdicLatin = 3;

// Kinds that take the whole record as one field; plan_items turns each of them into a single
// ordinary item.
bool whole_record(uint8_t kind) {
  return kind == kItemAllCharacters || kind == kItemAllHexadecimal || kind == kItemAllUtf16 || kind == kItemAllUtf8;
}
bool field_item(uint8_t kind) {
  return kind == kItemCharacters || kind == kItemHexadecimal || kind == kItemDoubleByte || kind == kItemUtf16 ||
         kind == kItemUtf8;
}

// A whole-record kind is accepted only as the single item; otherwise each item must be a field
// kind. One kItemAllUtf8 passes, but kItemAllUtf8 followed by kItemCharacters does not. An empty
// list would pass, so convert() refuses a count of zero before calling this.
bool items_agree(const UtilityContext* context) {
  uint16_t count = std::min<uint16_t>(context->conversionItemCount, kMaxConversionItems);
  if (count == 1 && whole_record(context->conversionItems[0].kind)) return true;
  for (uint16_t i = 0; i < count; ++i) {
    if (!field_item(context->conversionItems[i].kind)) return false;
  }
  return true;
}

void show_code(UtilityContext* context, int32_t message, uint32_t value, const char* format) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  FU0MESS(context, message, 0, 1, text);
}

// The items as the records are cut, and the longest input and output
// records they make.
struct Plan {
  std::vector<ConversionItem> items;
  uint64_t input = 0;
  uint64_t output = 0;
};

// False after 1055.
bool plan_items(UtilityContext* context, const ConversionSettings& settings, uint32_t width, Plan& plan) {
  uint16_t count = std::min<uint16_t>(context->conversionItemCount, kMaxConversionItems);
  // Looking at the first item is enough, because items_agree lets a whole-record kind through only
  // when it stands alone. There is a first item because convert() has refused an empty list.
  const ConversionItem& first = context->conversionItems[0];
  if (whole_record(first.kind)) {
    plan.input = plan.output = kRecordLimit;
    switch (first.kind) {
      case kItemAllCharacters: plan.items.push_back({kItemCharacters, kRecordLimit}); break;
      case kItemAllUtf16: plan.items.push_back({kItemUtf16, kRecordLimit}); break;
      case kItemAllUtf8: plan.items.push_back({kItemUtf8, kRecordLimit}); break;
      // Only kItemAllHexadecimal is left here. Its text side may fill the record limit, so the
      // binary side gets that divided by `width`: 32,760 / 2 = 16,380 bytes, or 8,190 with a width
      // of 4.
      default:
        if (settings.to_binary) {
          plan.output = kRecordLimit / width;
          plan.items.push_back({kItemHexadecimal, kRecordLimit});
        } else {
          plan.input = kRecordLimit / width;
          plan.items.push_back({kItemHexadecimal, kRecordLimit / width});
        }
        break;
    }
    return true;
  }
  for (uint16_t i = 0; i < count; ++i) {
    const ConversionItem& item = context->conversionItems[i];
    uint64_t n = item.length;
    switch (item.kind) {
      case kItemCharacters:
        // An EBCDIC character field gets no bound of its own: both sides go up to the limit, and
        // fields after it push the sums beyond, which the cut after the loop brings back.
        if (settings.ebcdic) {
          plan.input = plan.output = kRecordLimit;
        } else {
          plan.input += 2 * n;
          plan.output += 2 * n;
        }
        break;
      case kItemHexadecimal:
        // The item's length counts binary bytes. Ten bytes with a width of 4 read 40 and write 10
        // on the way to binary, and read 10 and write 40 on the way to text.
        plan.input += settings.to_binary ? n * width : n;
        plan.output += settings.to_binary ? n : n * width;
        break;
      case kItemUtf8:
        plan.input += settings.to_binary ? 2 * n : n;
        plan.output += settings.to_binary ? n : 2 * n;
        break;
      default:
        plan.input += 2 * n;
        plan.output += 2 * n;
        break;
    }
    plan.items.push_back(item);
    // Without EBCDIC the sums are real field sizes, so items that a record could not hold are
    // refused. One character item of 16,380 makes 32,760 and passes; 16,381 makes 32,762 and ends
    // in the message.
    if (!settings.ebcdic && (plan.input > kRecordLimit || plan.output > kRecordLimit)) {
      FU0MESS(context, kMessageTooLong, 0, 0);
      return false;
    }
  }
  // Records hold at most 32,760 bytes; every field is bounded by the room
  // left, so a plan beyond that (EBCDIC character items) is cut to it.
  plan.input = std::max<uint64_t>(1, std::min<uint64_t>(plan.input, kRecordLimit));
  plan.output = std::max<uint64_t>(1, std::min<uint64_t>(plan.output, kRecordLimit));
  return true;
}

// The charsetlib direction of an EBCDIC run, opened and closed with it.
class YmkDirection {
 public:
  // close_ is set only after the open entry returned 0, so a direction that failed to open is not
  // closed.
  ~YmkDirection() {
    if (close_ != nullptr) close_();
  }
  // False after the message.
  bool open(UtilityContext* context, bool to_binary, ConversionSettings& settings) {
    using OpenEntry = int32_t (*)(int32_t, int32_t);
    using CloseEntry = int32_t (*)();
    constexpr int32_t kOption = 128;
    void* library = FU0GJLB();
    // Gives null when FU0GJFMD() is not 1 or there is no library, so those cases and an entry that
    // is not found end in the one message below.
    auto find = [&](const char* name) {
      return FU0GJFMD() == 1 && library != nullptr ? platform::os::find_symbol(library, name) : nullptr;
    };
    auto open_entry = reinterpret_cast<OpenEntry>(find(to_binary ? "XCnv_Jeopen" : "XCnv_Ejopen"));
    auto close_entry = reinterpret_cast<CloseEntry>(find(to_binary ? "XCnv_Jeclose" : "XCnv_Ejclose"));
    // Written into the caller's settings, so open() must run before a RecordConversion is built
    // from them.
    settings.ymk_convert = reinterpret_cast<YmkConvertEntry>(find(to_binary ? "XCnv_Jeconv" : "XCnv_Ejconv"));
    if (open_entry == nullptr || close_entry == nullptr || settings.ymk_convert == nullptr) {
      FU0MESS(context, kMessageNoEbcdicLibraries, 0, 0);
      return false;
    }
    int32_t variant = context->codeSet == kCodeSetEbcdicKana ? 1 : 0;
    if (int32_t result = open_entry(variant, kOption); result != 0) {
      show_code(context, kMessageConversionFailed, static_cast<uint32_t>(result), "0x%04X");
      return false;
    }
    close_ = close_entry;
    return true;
  }

 private:
  int32_t (*close_)() = nullptr;
};

// What convert_records gets through CopyToOutput's opaque pointer. It owns nothing: the conversion
// lives in convert() and the areas belong to the run, and both outlast the call.
struct ConvertState {
  RecordConversion* conversion;
  uint8_t* input_area;
  uint8_t* output_area;
  uint32_t output_capacity;
};

// Runs as the record writer of CopyToOutput with both files open. Each false return has shown its
// message first, because the caller does not say why a copy failed.
bool convert_records(CommandRun& run, void* opaque) {
  auto& state = *static_cast<ConvertState*>(opaque);
  UtilityContext* context = run.context;
  for (;;) {
    if (FU0FLRED(context, run.input) != 0) {
      // The end of the input arrives as a read error with number 259; it is the one read error
      // that counts as success.
      if (run.input->errorNumber == kErrorEndOfFile) return true;
      FU0FLMES(context, run.input);
      return false;
    }
    uint32_t written = 0;
    int32_t code = 0;
    switch (state.conversion->convert(state.input_area, run.input->recordLength, state.output_area,
                                      state.output_capacity, written, code)) {
      case RecordConversion::Outcome::kDone: break;
      case RecordConversion::Outcome::kBadHexadecimal:
        // `records` counts the records already written, so the one at hand is the next: after 4
        // written records, bad hexadecimal is reported for record 5.
        show_code(context, kMessageBadHexadecimal, run.records + 1, "%u");
        return false;
      case RecordConversion::Outcome::kNoRoom:
        show_code(context, kMessageTooLong, run.records + 1, "%u");
        return false;
      case RecordConversion::Outcome::kFailed:
        show_code(context, kMessageConversionFailed, static_cast<uint32_t>(code), "0x%04X");
        return false;
    }
    run.output->recordLength = written;
    if (FU0FLWTE(context, run.output) != 0) {
      FU0FLMES(context, run.output);
      return false;
    }
    ++run.records;
  }
}

int32_t convert(CommandRun& run) {
  UtilityContext* context = run.context;
  if (context->convertDirection != kToBinary && context->convertDirection != kToText) {
    FU0MESS(context, kMessageNoDirection, 0, 0);
    return -1;
  }
  if (context->conversionItemCount == 0) {
    FU0MESS(context, kMessageNoItems, 0, 0);
    return -1;
  }
  if (!items_agree(context)) {
    FU0MESS(context, kMessageMixedItems, 0, 0);
    return -1;
  }
  if (!run.take_named_files(kMessageNoInputName, kMessageNoOutputName)) return -1;

  ConversionSettings settings;
  settings.to_binary = context->convertDirection == kToBinary;
  settings.ebcdic = context->codeSet == kCodeSetEbcdicKana || context->codeSet == kCodeSetEbcdicLatin;
  settings.unicode = context->codeSet == kCodeSetUnicode;
  settings.big_endian = context->unicodeBigEndian == 1;
  UtilityFileBlock* text = settings.to_binary ? run.input : run.output;
  UtilityFileBlock* binary = settings.to_binary ? run.output : run.input;
  text->organization = kFileLineSequential;
  binary->organization = kFileRecordSequential;
  if (settings.unicode) text->bomOverride = 1;

  Plan plan;
  // Bytes of hexadecimal text for one binary byte: four with the Unicode code set, otherwise two.
  uint32_t width = settings.unicode ? 4 : 2;
  if (!plan_items(context, settings, width, plan)) return -1;
  ApplyLayout(run.input, static_cast<uint32_t>(plan.input), 0, true);
  ApplyLayout(run.output, static_cast<uint32_t>(plan.output), 0, true);

  // Stays open until convert() returns, so the entry kept in the settings is usable through the
  // whole copy.
  YmkDirection ymk_direction;
  if (settings.ebcdic && !ymk_direction.open(context, settings.to_binary, settings)) return -1;
  // Two areas, not the shared record buffer, because a record is read into one while its converted
  // form, often of another length, is built in the other. Their sizes come from the layouts
  // applied above, so this has to follow them.
  auto* input_area = static_cast<uint8_t*>(run.take(run.input->maxRecordLength));
  auto* output_area = static_cast<uint8_t*>(run.take(run.output->maxRecordLength));
  if (input_area == nullptr || output_area == nullptr || !run.begin_session()) return -1;
  run.input->recordArea = input_area;
  run.output->recordArea = output_area;
  if (!OpenInputForCopy(run)) return -1;
  RecordConversion conversion(settings, std::move(plan.items));
  ConvertState state{&conversion, input_area, output_area, run.output->maxRecordLength};
  // An in-use message of 0 makes an output that is in use show as the block's own error 39.
  return CopyToOutput(run, {0, kTextQuestion, false}, convert_records, &state);
}

}  // namespace
}  // namespace filetools

int32_t FU1CONV(int32_t count, char** arguments) { return filetools::RunCommand(count, arguments, filetools::convert); }
