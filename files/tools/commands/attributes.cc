// FU1ATTR: the attributes and keys of an indexed file, read from its
// header, as a report: on standard output, or in message-box mode through
// AttrDisplayText of the file utility window program when it is the
// running program (else on standard output as well). The report grows with
// the file's key parts; it has no fixed size.
#include <cstdio>
#include <string>

#include "files/tools/commands/command_run.h"
#include "files/tools/services/services.h"
#include "platform/os/libraries/dynamic_library.h"

namespace filetools {
namespace {

constexpr int32_t kMessageNoInputName = 1017;
constexpr uint32_t kDamageMark = 0x800;
constexpr uint8_t kCompressed = 2;

enum ReportText : int32_t {
  kDamaged = 268,
  kFileName = 269,
  kRecordFormat = 270,
  kFixed = 271,
  kVariable = 272,
  kFixedLength = 273,
  kVariableLengths = 274,
  kKeysHeading = 275,
  kPrimeKey = 276,
  kAlternateKey = 277,
  kBlockSize = 278,
  kGrowth = 279,
  kRecordCompression = 280,
  kYes = 281,
  kNo = 282,
  kKeyCompression = 283,
  kRecords = 284,
  kBlocks = 285,
  kFreeBlocks = 286,
};

std::string number(uint32_t value) { return std::to_string(value); }

uint32_t part_offset(const UtilityKeyPart& part) { return static_cast<uint32_t>(part.offsetLow | (part.offsetHigh << 8)); }

// One line per key: "D(" in message-box mode, else "(" and ",D" after the
// parts, for a key that allows duplicates.
std::string key_lines(const UtilityFileBlock* file, bool box_mode) {
  std::string out;
  uint32_t parts = file->keyPartCount < kMaxKeyParts ? file->keyPartCount : kMaxKeyParts;
  uint32_t first = 0;
  for (uint32_t key = 0; key < file->keyCount && first < parts; ++key) {
    uint32_t last = first;
    while (last + 1 < parts && file->partKeyNumber[last + 1] == file->partKeyNumber[first]) ++last;
    bool duplicates = (file->keyParts[last].flags & kPartDuplicates) != 0;
    out += key == 0 ? caption_text(kPrimeKey) : FilledCaption(kAlternateKey, {number(key)});
    if (box_mode && duplicates) out += 'D';
    out += '(';
    for (uint32_t i = first; i <= last; ++i) {
      const UtilityKeyPart& part = file->keyParts[i];
      if (i > first) out += '/';
      out += number(part_offset(part)) + ',' + number(part.length);
      if (part.flags & kPartNational) out += ",N";
    }
    out += ')';
    if (!box_mode && duplicates) out += ",D";
    out += '\n';
    first = last + 1;
  }
  return out;
}

std::string yes_or_no(bool yes) { return caption_text(yes ? kYes : kNo); }

std::string report(const UtilityFileBlock* file, bool box_mode) {
  std::string out;
  if (file->headerFlags & kDamageMark) out += caption_text(kDamaged);
  out += FilledCaption(kFileName, {file->fileName});
  bool fixed = file->headerMinRecordLength == file->headerMaxRecordLength;
  out += FilledCaption(kRecordFormat, {caption_text(fixed ? kFixed : kVariable)});
  if (fixed) {
    out += FilledCaption(kFixedLength, {number(file->headerMaxRecordLength)});
  } else {
    out += FilledCaption(kVariableLengths, {number(file->headerMaxRecordLength), number(file->headerMinRecordLength)});
  }
  out += caption_text(kKeysHeading);
  out += key_lines(file, box_mode);
  out += FilledCaption(kBlockSize, {number(file->blockSize)});
  out += FilledCaption(kGrowth, {number(file->headerWord40)});
  out += FilledCaption(kRecordCompression, {yes_or_no(file->recordForm == kCompressed)});
  out += FilledCaption(kKeyCompression, {yes_or_no(file->headerByte23 == kCompressed)});
  out += FilledCaption(kRecords, {number(file->recordCount)});
  out += FilledCaption(kBlocks, {number(file->blockCount)});
  out += FilledCaption(kFreeBlocks, {number(file->headerWord68)});
  return out;
}

void display(const std::string& text, bool box_mode) {
  using Display = int32_t (*)(uint32_t, const char*);
  if (box_mode) {
    if (auto shown = reinterpret_cast<Display>(platform::os::program_symbol("filetoolwin.exe", "AttrDisplayText"))) {
      shown(0, text.c_str());
      return;
    }
  }
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

int32_t attributes(CommandRun& run) {
  UtilityContext* context = run.context;
  UtilityFileBlock* file = run.input;
  if (!run.take_input_name(kMessageNoInputName)) return -1;
  file->organization = kFileIndexed;
  if (FU0GETIX(context, file) != 0) {
    FU0FLMES(context, file);
    return -1;
  }
  bool box_mode = context->messageBoxFlag == 1;
  display(report(file, box_mode), box_mode);
  return 0;
}

}  // namespace
}  // namespace filetools

int32_t FU1ATTR(int32_t count, char** arguments) { return filetools::RunCommand(count, arguments, filetools::attributes); }
