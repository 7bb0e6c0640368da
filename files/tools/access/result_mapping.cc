// FU0FLERR: file manager result codes to the utility's error numbers. A
// code is looked up first by its class and detail bytes in the table of
// its kind of operation, then decided by its class byte alone.
#include <cstddef>
#include <cstdint>

#include "files/tools/filetools.h"

namespace {

struct CodeMapping {
  uint16_t code;  // class in the low byte, detail in the high byte
  uint16_t error;
};

// OPEN and CLOSE.
constexpr CodeMapping kOpenCloseTable[] = {
    {0x0024, 1},  {0x0034, 1},  {0x0035, 5},  {0x0139, 66}, {0x0239, 23}, {0x0339, 66}, {0x0639, 66},  {0x0939, 66},
    {0x3039, 36}, {0x4039, 37}, {0x5039, 38}, {0x0293, 39}, {0x0693, 40}, {0x0793, 41}, {0x0194, 66},  {0x0294, 23},
    {0x0394, 66}, {0x0694, 66}, {0x0994, 66}, {0x2094, 5},  {0x2194, 66}, {0x2294, 48}, {0x2394, 66},  {0x2994, 66},
    {0x3094, 55}, {0x4094, 56}, {0x5094, 57}, {0x6094, 2},  {0x6194, 1},  {0x6394, 64}, {0x0198, 262}, {0x0298, 262},
};

// READ, WRITE, REWRITE, DELETE and START.
constexpr CodeMapping kRecordTable[] = {
    {0x0010, 259}, {0x0021, 274}, {0x0022, 263}, {0x0023, 260}, {0x0024, 1},   {0x0034, 1},
    {0x0344, 265}, {0x0444, 272}, {0x0744, 273}, {0x0197, 264}, {0x0397, 265}, {0x0497, 272},
    {0x0697, 258}, {0x0797, 273}, {0x0198, 262}, {0x0298, 262}, {0x0099, 257},
};

template <size_t N>
const CodeMapping* find(const CodeMapping (&table)[N], uint16_t code) {
  for (const CodeMapping& entry : table) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// A system failure: the third byte names the system error when the fourth
// is clear.
uint32_t system_failure(UtilityFileBlock* file, uint8_t third, uint8_t fourth) {
  if (fourth == 0) {
    switch (third) {
      case 1: return 6;
      case 2:
      case 3: return 5;
      case 4: return 7;
      case 5: return 8;
      case 8: return 2;
      case 15: return 9;
      case 20: return 16;
      case 36: return 17;
      default: break;
    }
  }
  file->systemError = third;
  return 3;
}

// Key errors: the detail's high four bits choose, its low four bits name the key.
uint32_t key_error(UtilityFileBlock* file, uint8_t detail, uint32_t first) {
  file->errorKeyNumber = detail & 0x0F;
  switch (detail & 0xF0) {
    case 0x30: return first;
    case 0x40: return first + 1;
    case 0x50: return first + 2;
    default: return 0;
  }
}

uint32_t by_class(UtilityFileBlock* file, uint32_t code, int32_t selector) {
  auto category = static_cast<uint8_t>(code);
  auto detail = static_cast<uint8_t>(code >> 8);
  switch (category) {
    case 0x24:
    case 0x34:
      if (selector == 1) file->openState |= kStateEndMet;
      return 1;
    case 0x30: return system_failure(file, static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 24));
    case 0x37:
    case 0x90: {
      if (detail != 7) return 0;
      uint8_t mode = file->openMode & 0x0F;
      return mode == kOpenInput ? 18 : mode == kOpenOutput || mode == kOpenExtend ? 19 : 20;
    }
    case 0x39: return key_error(file, detail, 36);
    case 0x94: return key_error(file, detail, 55);
    case 0x98: return 4;
    default: return 0;
  }
}

}  // namespace

int32_t FU0FLERR(UtilityContext*, UtilityFileBlock* file, uint32_t code, int32_t selector) {
  auto key = static_cast<uint16_t>(code & 0xFFFF);
  const CodeMapping* hit = selector == 0 ? find(kOpenCloseTable, key) : find(kRecordTable, key);
  if (hit != nullptr) {
    if (selector == 0) file->errorKeyNumber = 0;
    if (selector != 0 && hit->error == 1) file->openState |= kStateEndMet;
    file->errorNumber = hit->error;
    return 0;
  }
  uint32_t error = by_class(file, code, selector);
  if (error == 0) return -1;
  file->errorNumber = error;
  return 0;
}
