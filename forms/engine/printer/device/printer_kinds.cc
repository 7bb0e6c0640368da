// The printer families: what the output description says of a printer by
// the model its printer information names (the first value of PRTDEV).
// The model names are this system's own; a model that names no family is
// a generic printer.
#include <cstring>
#include <string>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {
namespace {

constexpr int8_t kKeep = -1;

struct FamilyRow {
  uint8_t lead2;
  uint16_t caps1;
  int16_t limit1;    // kKeep: kept
  uint8_t limit2;
  int64_t caps2;     // -1: kept
  uint16_t caps3;
  int16_t options[4];
  uint8_t device_type;
  uint16_t caps7;
  int8_t colour;     // kKeep: kept
};

// The generic row and families 1 to 10.
constexpr FamilyRow kRows[11] = {
    {5, 2, kKeep, 0, -1, 0x1390, {3, 16, kKeep, 0}, 11, 16, kKeep},
    {3, 2, kKeep, 0, -1, 0x1390, {3, 16, kKeep, 0}, 11, 16, kKeep},
    {2, 2, kKeep, 0, -1, 0x1390, {1, 16, kKeep, 0}, 11, 16, kKeep},
    {2, 3, 23, 14, 0x181C, 0x139E, {1, 16, 3, 1}, 11, 16, 1},
    {1, 2, 19, 0, -1, 0x1390, {1, 16, kKeep, 0}, 11, 16, 0},
    {1, 3, 19, 14, 0x181C, 0x139E, {1, 16, 3, 1}, 11, 16, 1},
    {3, 2, kKeep, 0, -1, 0x1390, {3, 16, kKeep, 0}, 11, 16, kKeep},
    {3, 2, 54, 0, 0x0001181C, 0x1390, {3, 16, 0, 0}, 11, 16, 0},
    {3, 2, kKeep, 0, -1, 0x1390, {3, 16, 0, 0}, 9, 16, kKeep},
    {1, 2, kKeep, 0, -1, 0x1390, {1, 16, kKeep, 0}, 11, 16, kKeep},
    {1, 2, kKeep, 0, -1, 0x1390, {1, 16, kKeep, 0}, 11, 16, kKeep},
};

struct Prefix {
  const char* text;
  int row;
};

// 13 prefixes of 11 rows; families 4 and 8 have two each. Longer
// prefixes come before the shorter ones they begin with.
constexpr Prefix kPrefixes[13] = {
    {"FGEN", 0}, {"FKP", 1},  {"FKL", 2},  {"FKC", 3}, {"FKMX", 4}, {"FKM", 4}, {"FKS", 5},
    {"FKW", 6},  {"FKI", 7},  {"FKDX", 8}, {"FKD", 8}, {"FKB", 9},  {"FKN", 10},
};

bool listed(const std::string& code, std::initializer_list<const char*> codes) {
  for (const char* listed_code : codes)
    if (code == listed_code) return true;
  return false;
}

void narrow_set(StreamOutput& out) {
  out.options[2] = 1;
  out.limits[1] = 14;
  out.caps3 = 0x139E;
  out.options[3] = 1;
}

void apply_row(StreamOutput& out, const FamilyRow& row) {
  out.lead[1] = row.lead2;
  out.caps1 = row.caps1;
  if (row.limit1 != kKeep) out.limits[0] = static_cast<uint8_t>(row.limit1);
  out.limits[1] = row.limit2;
  if (row.caps2 >= 0) out.caps2 = static_cast<uint32_t>(row.caps2);
  out.caps3 = row.caps3;
  for (int i = 0; i < 4; ++i)
    if (row.options[i] != kKeep) out.options[i] = static_cast<uint8_t>(row.options[i]);
  out.device_type = row.device_type;
  out.caps7 = row.caps7;
  if (row.colour != kKeep) out.flags[1] = static_cast<uint8_t>(row.colour);
  out.caps5 = 0x0F1F;
  out.caps6 = 0x671F;
  out.imd_opened = 0;
}

// Family 1's models: the character after the prefix is the variant, the
// characters after it the model code.
void family_one(StreamOutput& out, const std::string& rest, bool positions) {
  auto position_mode = [&] {
    if (!positions) return;
    out.caps7 |= 1;
    out.device_type = 1;
  };
  if (rest.empty()) {
    out.limits[1] = 14;
    if (positions) {
      out.caps7 = 17;
      out.device_type = 1;
    }
    return;
  }
  const std::string code = rest.substr(1);
  if (rest[0] == '1') {
    if (listed(code, {"10", "20", "30", "40", "50", "60"})) position_mode();
  } else if (rest[0] == '2') {
    if (listed(code, {"A", "B"})) {
      out.device_type = 3;
      return;
    }
    if (listed(code, {"C", "D"})) out.options[2] = 1;
    position_mode();
  }
}

}  // namespace

int32_t set_printer_kind(const char* model, const PrinterSettings& settings, uint32_t options, StreamOutput& out) {
  const std::string text = model != nullptr ? model : "";
  int row = 0;
  size_t prefix_length = 0;
  for (const Prefix& prefix : kPrefixes) {
    const size_t length = std::strlen(prefix.text);
    if (text.compare(0, length, prefix.text) == 0) {
      row = prefix.row;
      prefix_length = length;
      break;
    }
  }
  const std::string rest = text.substr(prefix_length);
  const bool positions = (options & kOptionFamilyPositions) != 0;
  apply_row(out, kRows[row]);
  out.last_option = row == 0 ? 1 : out.last_option;
  switch (row) {
    case 0:
      if (settings.model_setting == 1) narrow_set(out);
      break;
    case 1: family_one(out, rest, positions); break;
    case 2:
      if (listed(rest, {"20", "30"})) narrow_set(out);
      break;
    case 6:
      if (positions) {
        out.caps7 = 17;
        out.device_type = 5;
      }
      break;
    case 7:
      if (positions) {
        out.caps7 = 17;
        out.device_type = 8;
      }
      break;
    case 10:
      if ((settings.model_option & 0x04) != 0) out.limits[0] |= 1;
      if (rest == "C") out.flags[1] = 1;
      break;
    default: break;
  }
  out.lead[0] = 1;
  return 0;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop_SetPrinterKind(PrintInfTbl* info, Ditbl* ditbl) {
  char model[1040] = {};
  int32_t ignored = 0;
  if (info != nullptr) ZelpEnvRead(info, "PRTDEV", model, nullptr, &ignored);
  model[sizeof model - 1] = '\0';
  // The model is the first of the value's comma-separated parts.
  if (char* comma = std::strchr(model, ',')) *comma = '\0';
  set_printer_kind(model, ditbl->printer, ditbl->flags, ditbl->prinf->stream_output);
  ditbl->device_kind = kDeviceWindowsPrinter;
  return 0;
}
