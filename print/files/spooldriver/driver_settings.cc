// The print settings the driver keeps in its process area for the
// destinations: the font table file, the format compatibility, and the
// character sizes and pitch of ANK and national characters. The options
// are read in a fixed order, later ones overriding earlier ones; a value is
// compared with the listed words exactly, case included.

#include <cstring>
#include <string_view>

#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

constexpr int32_t kValueBuffer = 16;
constexpr uint32_t kDefaultAnkSize = 70;
constexpr uint32_t kFmSize = 105;
constexpr uint32_t kFmPitch = 500;

struct AnkRow {
  const char* value;
  uint32_t size;
  uint8_t flags;
};
constexpr AnkRow kAnkSizes[] = {
    {"TYPE-COBOL", 70, 0},
    {"TYPE-M", 96, 0},
    {"TYPE-PC", 105, 0},
    {"TYPE-FM", 105, 0},
    {"TYPE-G", 108, 0},
    {"TYPE-FM(B)", 105, LDWA_TYPE_FM_B},
    {"TYPE-FM(H)", 105, LDWA_TYPE_FM_H},
    {"TYPE-FM(BH)", 105, LDWA_TYPE_FM_H | LDWA_TYPE_FM_B},
};

struct NationalRow {
  const char* value;
  uint32_t size;
  uint32_t pitch;
};
constexpr NationalRow kNationalModes[] = {
    {"COBOL", 120, 600},
    {"MODE-1", 120, 500},
    {"MODE-2", 90, 800},
    {"PC", 105, 500},
};

// The option's value, empty when it is not set.
std::string_view read_value(PCB* pcb, const char* name, char (&buffer)[kValueBuffer]) {
  int32_t length = option_value(pcb, name, buffer, kValueBuffer);
  return length > 0 ? std::string_view(buffer, static_cast<size_t>(length)) : std::string_view();
}

void read_ank_size(PCB* pcb, LDWA* ldwa) {
  char buffer[kValueBuffer];
  std::string_view value = read_value(pcb, "@ZEV_PrinterANK_Size", buffer);
  ldwa->ank_size = kDefaultAnkSize;
  for (const AnkRow& row : kAnkSizes) {
    if (value == row.value) {
      ldwa->ank_size = row.size;
      ldwa->character_flags |= row.flags;
    }
  }
}

void read_national_mode(PCB* pcb, LDWA* ldwa) {
  char buffer[kValueBuffer];
  std::string_view value = read_value(pcb, "@ZEV_PRINT_NATIONAL_MODE", buffer);
  ldwa->national_size = kNationalModes[0].size;
  ldwa->national_pitch = kNationalModes[0].pitch;
  bool all = value.size() > 5 && value.substr(value.size() - 5) == "(ALL)";
  std::string_view mode = all ? value.substr(0, value.size() - 5) : value;
  for (const NationalRow& row : kNationalModes) {
    if (mode == row.value) {
      ldwa->national_size = row.size;
      ldwa->national_pitch = row.pitch;
      if (all) ldwa->character_flags |= LDWA_NATIONAL_ALL;
    }
  }
}

void use_national_default(LDWA* ldwa, bool national) {
  ldwa->default_size = national ? ldwa->national_size : ldwa->ank_size;
  if (national) {
    ldwa->character_flags |= LDWA_DEFAULT_NATIONAL;
  } else {
    ldwa->character_flags &= static_cast<uint8_t>(~LDWA_DEFAULT_NATIONAL);
  }
}

void read_mode_default(PCB* pcb, LDWA* ldwa) {
  char buffer[kValueBuffer];
  std::string_view value = read_value(pcb, "@ZEV_PRINT_MODE_DEFAULT", buffer);
  if (value == "X") use_national_default(ldwa, false);
  if (value == "N") use_national_default(ldwa, true);
}

void read_ufix(PCB* pcb, LDWA* ldwa) {
  char buffer[kValueBuffer];
  std::string_view value = read_value(pcb, "@ZEV_PRINT_UFIX", buffer);
  bool plain = value == "TYPE-FM" || value == "TYPE-FM(B)";
  bool high = value == "TYPE-FM(H)" || value == "TYPE-FM(BH)";
  if (!plain && !high) return;
  ldwa->national_size = kFmSize;
  ldwa->national_pitch = kFmPitch;
  ldwa->character_flags |= LDWA_NATIONAL_ALL;
  use_national_default(ldwa, true);
  ldwa->ank_size = kFmSize;
  if (value == "TYPE-FM(B)" || value == "TYPE-FM(BH)") ldwa->character_flags |= LDWA_TYPE_FM_B;
  if (high) ldwa->character_flags |= LDWA_TYPE_FM_H;
}

}  // namespace

void read_driver_settings(PCB* pcb, LDWA* ldwa, uint8_t code_set) {
  int32_t length = option_value(pcb, "@ZEV_PrintFontTable", ldwa->font_table, sizeof ldwa->font_table - 1);
  ldwa->font_table[length > 0 ? length : 0] = '\0';
  char buffer[kValueBuffer];
  ldwa->format_compatibility = read_value(pcb, "@ZEV_FMT_PRINT_COMPATIBILITY", buffer) == "V50L10" ? 1 : 0;
  read_ank_size(pcb, ldwa);
  read_national_mode(pcb, ldwa);
  use_national_default(ldwa, code_set == CODE_SET_UNICODE);
  read_mode_default(pcb, ldwa);
  read_ufix(pcb, ldwa);
}

}  // namespace spooldriver
