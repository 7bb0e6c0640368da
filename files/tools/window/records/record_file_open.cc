#include "files/tools/window/records/record_file_open.h"

#include <algorithm>
#include <cstring>

#include "files/tools/window/keys/numbered_texts.h"

namespace filetoolwin {
namespace {

constexpr int32_t kValueMessage = 1003;
constexpr int32_t kMaximumLengthCaption = 154;
// The utility's error of a key part reaching beyond the record (the
// message of a damaged key description).
constexpr uint32_t kPartOutsideRecord = 0x10612;
constexpr uint8_t kVariableFormat = 2;
constexpr uint8_t kFixedFormat = 1;

void describe_name(const UtilityContext* context, UtilityFileBlock* file) {
  const char* name = context->inputFileName != nullptr ? context->inputFileName : "";
  size_t length = std::min(std::strlen(name), sizeof file->fileName - 1);
  std::memcpy(file->fileName, name, length);
  file->fileName[length] = '\0';
  file->fileNameLength = static_cast<int16_t>(length);
}

// Whether every key part of the header lies within the maximum record
// length: the search, the key highlighting and the print range read the
// key's bytes from a buffer of that length.
bool key_parts_within_record(const UtilityFileBlock* file) {
  uint32_t count = std::min<uint32_t>(file->keyPartCount, kMaxKeyParts);
  for (uint32_t i = 0; i < count; ++i) {
    const UtilityKeyPart& part = file->keyParts[i];
    uint32_t offset = uint32_t{part.offsetLow} | uint32_t{part.offsetHigh} << 8;
    if (part.length == 0 || offset + part.length > file->maxRecordLength) return false;
  }
  return true;
}

}  // namespace

uint8_t file_organization(uint8_t argument_organization) {
  switch (argument_organization) {
    case kOrganizationRecordSequential: return kFileRecordSequential;
    case kOrganizationLineSequential: return kFileLineSequential;
    case kOrganizationRelative: return kFileRelative;
    case kOrganizationIndexed: return kFileIndexed;
    default: return 0;
  }
}

int32_t open_record_file(UtilityContext* context, UtilityFileBlock* file, uint8_t open_mode, uint8_t** buffer) {
  describe_name(context, file);
  file->organization = file_organization(context->inputOrganization);
  if (file->organization == kFileIndexed) {
    if (FU0GETIX(context, file) != 0) {
      FU0FLMES(context, file);
      return -1;
    }
    file->variableRecords = file->minRecordLength != file->maxRecordLength ? 1 : 0;
    context->inputRecordFormat = file->variableRecords != 0 ? kVariableFormat : kFixedFormat;
  } else {
    file->variableRecords = context->inputRecordFormat == kVariableFormat ? 1 : 0;
    file->maxRecordLength = static_cast<uint32_t>(context->inputRecordLength);
    file->minRecordLength = 0;
  }
  if (file->maxRecordLength < 1 || file->maxRecordLength > kLongestUtilityRecord) {
    show_message(kValueMessage, kMessageOk, {caption_ansi(kMaximumLengthCaption)});
    return -1;
  }
  if (file->organization == kFileIndexed && !key_parts_within_record(file)) {
    file->errorNumber = kPartOutsideRecord;
    FU0FLMES(context, file);
    return -1;
  }
  void* memory = nullptr;
  if (FU0MEMO(context, 2, file->maxRecordLength, &memory) != 0) return -1;
  *buffer = static_cast<uint8_t*>(memory);
  file->recordArea = memory;
  file->recordLength = file->maxRecordLength;
  file->openMode = open_mode;
  if (FU0FLOPN(context, file) != 0) {
    FU0FLMES(context, file);
    FU0MEMO(context, 3, 0, &memory);
    *buffer = nullptr;
    file->recordArea = nullptr;
    return -1;
  }
  return 0;
}

int32_t close_record_file(UtilityContext* context, UtilityFileBlock* file, uint8_t** buffer) {
  int32_t result = 0;
  if (FU0FLCLS(context, file) != 0) {
    FU0FLMES(context, file);
    result = -1;
  }
  if (*buffer != nullptr) {
    void* memory = *buffer;
    FU0MEMO(context, 3, 0, &memory);
    *buffer = nullptr;
  }
  file->recordArea = nullptr;
  return result;
}

}  // namespace filetoolwin
