// The file utility's message library as the utility loads it by name: both
// languages' texts, the table of the user's language (the setting, the
// settings store's LANGUAGE, else the locale) copied into the table the
// utility reads when the library is loaded.
#include <algorithm>
#include <iterator>

#include "platform/os/libraries/resource_table.h"
#include "platform/os/settings/message_language.h"

#undef COBPLAT_STRING_TABLE
#define COBPLAT_STRING_TABLE static const COBPLAT_TEXT_RESOURCE english_texts[]
#include "outside/filetoolmsg/filetoolmsgE.cc"
#undef COBPLAT_STRING_TABLE
#define COBPLAT_STRING_TABLE static const COBPLAT_TEXT_RESOURCE japanese_texts[]
#include FILETOOLMSG_JAPANESE_SOURCE
#undef COBPLAT_STRING_TABLE

constexpr size_t kEntries = std::max(std::size(english_texts), std::size(japanese_texts));

// Declared as every resource table is, then defined: the table is filled
// when the library is loaded, so it cannot be const.
COBPLAT_RESOURCE COBPLAT_TEXT_RESOURCE cobplat_string_table[kEntries];
COBPLAT_TEXT_RESOURCE cobplat_string_table[kEntries] = {};

namespace {

struct ChosenTexts {
  ChosenTexts() {
    if (platform::os::japanese_messages()) std::copy(std::begin(japanese_texts), std::end(japanese_texts), cobplat_string_table);
    else std::copy(std::begin(english_texts), std::end(english_texts), cobplat_string_table);
  }
} chosen;

}  // namespace
