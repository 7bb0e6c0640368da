// The exported entries of charwidths and the country selected for the
// process, set when the library is loaded and by every MdwGetCountryInfo.
#include <cstring>
#include <memory>
#include <new>

#include "forms/aux/charwidths/charwidths.h"
#include "forms/aux/charwidths/country_setting.h"
#include "forms/aux/charwidths/country_table.h"
#include "forms/aux/charwidths/width_classes.h"
#include "platform/gdi/text_metrics.h"
#include "platform/os/settings/settings.h"

namespace {

using namespace charwidths;

// A plain process-wide value: the calls that change it run at start-up.
int selected_country = kCountryCount - 1;

// A slot with no zero in it counts as 16; the scan never leaves the slot.
uint32_t text_length(const char (&slot)[16]) { return static_cast<uint32_t>(strnlen(slot, 16)); }

// The record is thrown away; the call is made for selected_country, so that the code and class
// entries follow the setting before anyone asks for a record.
[[gnu::constructor]] void select_country_at_load() {
  MdwCountryInfo scratch;
  MdwGetCountryInfo(&scratch);
}

}  // namespace

// Reads the setting anew on each call, so a changed setting also changes what MdfGetCountryCode
// and MdwGetCharType answer from then on.
CHARWIDTHS_API int32_t MdwGetCountryInfo(MdwCountryInfo* info) {
  const uint16_t number = country_number(country_setting());
  selected_country = find_country(number);
  std::memcpy(info, &country_entry(selected_country), sizeof *info);
  // Has to follow the copy, which brings the entry's own code. With a setting of 49 the default
  // entry is used: countryCode becomes 49 while the text in code stays "1".
  info->countryCode = number;
  // The order here is the order of screenLengths; swapping two slots would swap their lengths.
  const char(*screen[])[16] = {&info->fullWidthSpace, &info->insertMark,    &info->blankMark,
                               &info->alphabeticMode, &info->numericMode,   &info->kanaMode,
                               &info->editLabel,      &info->copyLabel,     &info->pasteLabel,
                               &info->communicating,  &info->displayFont};
  for (int i = 0; i < 11; ++i) info->screenLengths[i] = text_length(*screen[i]);
  const char(*progress[])[16] = {&info->progressTitle, &info->printing, &info->cancelLabel,
                                 &info->progressFont};
  for (int i = 0; i < 4; ++i) info->progressLengths[i] = text_length(*progress[i]);
  info->secondFontLength = text_length(info->secondFont);
  return static_cast<int32_t>(info->secondFontLength);
}

// Gives the matched entry's code, not the number read: 1 for a setting of 49.
CHARWIDTHS_API uint16_t MdfGetCountryCode() { return country_code(selected_country); }

CHARWIDTHS_API int32_t MdwGetCharType(const uint8_t* byte) {
  const uint8_t b = *byte;
  // Control bytes are class 0 in every country, so this comes before the switch.
  if (b < 0x20) return 0;
  switch (country_code(selected_country)) {
    case 81:
      // Lead bytes of Shift-JIS give 2. The gap from 0xA0 to 0xDF, where the half-width katakana
      // lie, gives 1.
      return (b >= 0x81 && b <= 0x9F) || b >= 0xE0 ? 2 : 1;
    case 82:
      return b >= 0xA1 && b <= 0xFE ? 2 : 1;
    case 86:
    case 886:
      return b >= 0x80 ? 2 : 1;
    default:
      return 1;
  }
}

CHARWIDTHS_API uint16_t MdfGetUcs2DoubleSpace() { return 0x3000; }

CHARWIDTHS_API void MdwGetCharWidth(Hdc hdc, uint8_t* table) {
  if (hdc == nullptr || table == nullptr) return;
  // The widths' work block; when it cannot be had the table stays as it is
  // (fault point "charwidths_block" for tests).
  if (platform::os::fault_injected("charwidths_block")) return;
  std::unique_ptr<int32_t[]> widths(new (std::nothrow) int32_t[kCharacters]);
  if (!widths) return;
  platform::gdi::TextMetrics metrics;
  // Stays 0 unless both font queries succeed. The widths block is uninitialised until then, and an
  // average of 0 keeps fill_width_classes from reading it.
  int32_t average = 0;
  if (platform::gdi::text_metrics(*hdc, metrics) &&
      platform::gdi::char_widths(*hdc, 0, kCharacters, widths.get())) {
    average = metrics.average_char_width;
  }
  fill_width_classes(widths.get(), average, table);
}
