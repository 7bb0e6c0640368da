/*
 * Expands short lists of country texts into full fixed-size records and looks them up by index.
 * find_country() turns a number into an index, which country_code() and country_entry() then take.
 * Codes come straight from the constant entries, while the records are built together on the first
 * call of country_entry() and stay unchanged afterwards. Every record begins with the default
 * texts and is then overlaid with its own, so a country's list needs only what differs.
 */
#include "forms/aux/charwidths/country_table.h"

#include <cstring>
#include <string_view>

namespace charwidths {
namespace {

using Slot = char (MdwCountryInfo::*)[16];

// One text of an entry; texts an entry does not name are the default's.
struct Text {
  Slot slot;
  // At most 15 bytes, so that the slot keeps a terminating zero; put() copies the full length
  // without checking it.
  std::string_view bytes;
};

// Japan, Shift-JIS.
constexpr Text kJapan[] = {
    {&MdwCountryInfo::code, "81"},
    {&MdwCountryInfo::fullWidthSpace, "\x81\x40"},
    {&MdwCountryInfo::insertMark, "\x91\x7d\x93\xfc"},
    {&MdwCountryInfo::blankMark, "\x81\x40\x81\x40"},
    {&MdwCountryInfo::alphabeticMode, "\x89\x70\x8e\x9a"},
    {&MdwCountryInfo::numericMode, "\x90\x94\x8e\x9a"},
    {&MdwCountryInfo::kanaMode, "\x83\x4a\x83\x69"},
    {&MdwCountryInfo::editLabel, "\x95\xd2\x8f\x57"},
    {&MdwCountryInfo::copyLabel, "\x95\xa1\x8e\xca"},
    {&MdwCountryInfo::pasteLabel, "\x93\x5c\x82\xe8\x95\x74\x82\xaf"},
    {&MdwCountryInfo::communicating, "\x92\xca\x90\x4d\x92\x86"},
    {&MdwCountryInfo::displayFont, "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9"},
    {&MdwCountryInfo::progressTitle, "\x92\xa0\x95\x5b\x88\xf3\x8d\xfc"},
    {&MdwCountryInfo::printing, "\x88\xf3\x8d\xfc\x92\x86"},
    {&MdwCountryInfo::cancelLabel, "\x8e\xe6\x8f\xc1"},
    {&MdwCountryInfo::progressFont, "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9"},
    {&MdwCountryInfo::secondFont, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e"},
};

// China, GB 2312.
constexpr Text kChina[] = {
    {&MdwCountryInfo::code, "86"},
    {&MdwCountryInfo::fullWidthSpace, "\xa1\xa1"},
    {&MdwCountryInfo::insertMark, "\xb2\xe5\xc8\xeb"},
    {&MdwCountryInfo::blankMark, "\xa1\xa1\xa1\xa1"},
    {&MdwCountryInfo::displayFont, "\xcb\xce\xcc\xe5"},
    {&MdwCountryInfo::progressFont, "\xcb\xce\xcc\xe5"},
    {&MdwCountryInfo::secondFont, "\xba\xda\xcc\xe5"},
};

// Taiwan, Big5.
constexpr Text kTaiwan[] = {
    {&MdwCountryInfo::code, "886"},
    {&MdwCountryInfo::fullWidthSpace, "\xa1\x40"},
    {&MdwCountryInfo::progressFont, "\xb7\x73\xb2\xd3\xa9\xfa\xc5\xe9"},
    {&MdwCountryInfo::secondFont, "\xb7\x73\xb2\xd3\xa9\xfa\xc5\xe9"},
};

// Korea, Wansung. The progress title and cancel label are kept as the
// bytes the print side has always shown.
constexpr Text kKorea[] = {
    {&MdwCountryInfo::code, "82"},
    {&MdwCountryInfo::fullWidthSpace, "\xa1\xa1"},
    {&MdwCountryInfo::insertMark, "\xbb\xf0\xc0\xd4"},
    {&MdwCountryInfo::blankMark, "\xa1\xa1\xa1\xa1"},
    {&MdwCountryInfo::alphabeticMode, "\xbf\xb5\xc0\xda"},
    {&MdwCountryInfo::numericMode, "\xbc\xfd\xc0\xda"},
    {&MdwCountryInfo::kanaMode, "    "},
    {&MdwCountryInfo::editLabel, "\xc6\xed\xc1\xfd"},
    {&MdwCountryInfo::copyLabel, "\xba\xb9\xbb\xe7"},
    {&MdwCountryInfo::pasteLabel, "\xba\xd9\xbf\xa9\xb3\xd6\xb1\xe2"},
    {&MdwCountryInfo::communicating, "\xc5\xeb\xbd\xc5\xc1\xdf"},
    {&MdwCountryInfo::progressTitle, "\xc0\x45\xc7\xa5\xc0\xce\xbc\x81\x45"},
    {&MdwCountryInfo::printing, "\xc0\xce\xbc\xe2\xc1\xdf..."},
    {&MdwCountryInfo::cancelLabel, "\xc3\x81\x45\xd2"},
};

// The default entry, ASCII.
constexpr Text kDefault[] = {
    {&MdwCountryInfo::code, "1"},
    {&MdwCountryInfo::fullWidthSpace, "  "},
    {&MdwCountryInfo::insertMark, "INS"},
    {&MdwCountryInfo::blankMark, "   "},
    {&MdwCountryInfo::alphabeticMode, "Alphabetic"},
    {&MdwCountryInfo::numericMode, "Numeric   "},
    {&MdwCountryInfo::kanaMode, "          "},
    {&MdwCountryInfo::editLabel, "EDIT"},
    {&MdwCountryInfo::copyLabel, "COPY"},
    {&MdwCountryInfo::pasteLabel, "PASTE"},
    {&MdwCountryInfo::communicating, "Access Now..."},
    {&MdwCountryInfo::displayFont, "Courier New"},
    {&MdwCountryInfo::progressTitle, "Glentor"},
    {&MdwCountryInfo::printing, "Printing"},
    {&MdwCountryInfo::cancelLabel, "Cancel"},
    {&MdwCountryInfo::progressFont, "Courier New"},
    {&MdwCountryInfo::secondFont, "FixedSys"},
};

// Ties a code to its text list, whose length has to be carried along because the lists differ in
// size.
struct Entry {
  uint16_t code;
  const Text* texts;
  size_t count;
};

// Takes the count from the array itself, so adding a text to a list needs no other change.
template <size_t N>
constexpr Entry entry(uint16_t code, const Text (&texts)[N]) {
  return {code, texts, N};
}

// The default entry must stay last: it is what stops the search in find_country().
constexpr Entry kEntries[kCountryCount] = {
    entry(81, kJapan), entry(86, kChina), entry(886, kTaiwan), entry(82, kKorea),
    entry(kDefaultCountry, kDefault),
};

void put(MdwCountryInfo& info, const Text& text) {
  char* slot = info.*text.slot;
  // Clears what the default text left behind. Without this, China's 4-byte displayFont written
  // over "Courier New" would keep "ier New" after it.
  std::memset(slot, 0, 16);
  std::memcpy(slot, text.bytes.data(), text.bytes.size());
}

// Holds the finished records in the order of kEntries, so one index serves both.
struct Table {
  MdwCountryInfo records[kCountryCount];
  Table() {
    for (int i = 0; i < kCountryCount; ++i) {
      MdwCountryInfo& info = records[i];
      // Zeroes the reserved areas and the lengths too; the lengths stay 0 here and are filled in
      // the caller's copy.
      std::memset(&info, 0, sizeof info);
      for (const Text& text : kDefault) put(info, text);
      // Comes after the defaults so that the country's own texts win. Korea names no displayFont,
      // for example, and keeps "Courier New". The default entry just writes its texts twice.
      for (size_t t = 0; t < kEntries[i].count; ++t) put(info, kEntries[i].texts[t]);
      info.countryCode = kEntries[i].code;
    }
  }
};

const Table& table() {
  // Built on first use, which lets code that runs while the library is loading ask for a record
  // without depending on the order of static initialisation.
  static const Table instance;
  return instance;
}

}  // namespace

// The index must lie in 0 to 4, the range find_country() returns.
uint16_t country_code(int index) { return kEntries[index].code; }

// The loop has no bound of its own and ends at the default code at the latest: 82 stops at index
// 3, while 49 matches nothing and stops at 4.
int find_country(uint16_t number) {
  int index = 0;
  while (kEntries[index].code != number && kEntries[index].code != kDefaultCountry) ++index;
  return index;
}

// The reference is to the shared record, valid for the life of the process; callers copy it before
// changing anything.
const MdwCountryInfo& country_entry(int index) { return table().records[index]; }

}  // namespace charwidths
