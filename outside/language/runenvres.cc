// The installed language: its suffix, number and identifier. Both languages
// are installed; the one the user's language rule chooses (the setting, the
// settings store's LANGUAGE, else the locale) is taken when the library is
// loaded, so a run follows LANG as its tools and the error report do.
#include "platform/os/libraries/resource_table.h"
#include "platform/os/settings/message_language.h"

namespace {

struct Language {
  const char* suffix;
  const char* number;
  const char* identifier;
};

Language chosen_language() {
  if (platform::os::japanese_messages()) return {"J", "0", "0x0411"};
  return {"E", "1", "0x0409"};
}

const Language language = chosen_language();

}  // namespace

COBPLAT_STRING_TABLE = {
    {1, language.suffix},
    {2, language.number},
    {3, language.identifier},
    {0, nullptr},
};
