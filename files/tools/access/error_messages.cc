// FU0FLMES: the message of a file block's error number, with the file's
// name, the system error or the key the error concerns as inserts.
#include <cstdio>
#include <cstring>
#include <string>

#include "files/tools/services/services.h"

namespace {

constexpr int32_t kUnknownError = 1113;
constexpr int32_t kSystemErrorMessage = 1060;
constexpr int32_t kPrimeKeyText = 297;
constexpr int32_t kNumberedKeyText = 298;
constexpr int32_t kOtherKeyText = 299;

struct ErrorRange {
  uint32_t first;
  uint32_t last;
  int32_t message;  // of `first`; the others follow in order
};

constexpr ErrorRange kRanges[] = {
    {1, 9, 1058},
    {16, 20, 1067},
    {21, 25, 1073},
    {32, 41, 1078},
    {48, 57, 1088},
    {64, 65, 1098},
    {66, 66, 1072},
    {257, 257, 1100},
    {258, 265, 1101},
    {272, 274, 1109},
    {0x10502, 0x10502, 1085},
    {0x10503, 0x10504, 1060},
    {0x10602, 0x10605, 1060},
    {0x10606, 0x10606, 1112},
    {0x10607, 0x10614, 1114},
};

int32_t message_of(uint32_t error) {
  for (const ErrorRange& range : kRanges) {
    if (error < range.first || error > range.last) continue;
    // Ranges that all show one message name it for each of their numbers.
    bool one_message = range.message == 1060 || range.message == 1114;
    return one_message ? range.message : range.message + static_cast<int32_t>(error - range.first);
  }
  return kUnknownError;
}

bool names_a_key(int32_t message) {
  return (message >= 1082 && message <= 1084) || (message >= 1095 && message <= 1097);
}

std::string key_text(uint8_t key) {
  if (key == 0) return filetools::caption_text(kPrimeKeyText);
  if (key >= 15) return filetools::caption_text(kOtherKeyText);
  // The caption is outside text: its "%d" is replaced here rather than
  // handing the text to printf as a format.
  std::string text = filetools::caption_text(kNumberedKeyText);
  size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(key));
  return text;
}

}  // namespace

int32_t FU0FLMES(UtilityContext* context, UtilityFileBlock* file) {
  int32_t message = message_of(file->errorNumber);
  if (message == kUnknownError) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lx", static_cast<unsigned long>(file->errorNumber));
    return FU0MESS(context, message, 0, 1, number);
  }
  std::string name(file->fileName, strnlen(file->fileName, sizeof file->fileName));
  if (message == kSystemErrorMessage) {
    std::string detail = std::to_string(static_cast<int32_t>(file->systemError));
    return FU0MESS(context, message, 0, 2, name.c_str(), detail.c_str());
  }
  if (names_a_key(message)) {
    std::string key = key_text(file->errorKeyNumber);
    return FU0MESS(context, message, 0, 2, name.c_str(), key.c_str());
  }
  return FU0MESS(context, message, 0, 1, name.c_str());
}
