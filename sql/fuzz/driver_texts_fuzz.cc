// libFuzzer target of the texts drivers give back: the cut of a UTF-8 text
// at whole characters, and the reading of a wide entry's text whose units
// may be a narrow driver's bytes widened by the driver manager.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/os/codepages/code_page.h"
#include "sql/runtime/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t limit = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const size_t kept = embsql::whole_utf8_characters(text, limit);
  if (kept > limit || kept > text.size()) std::abort();
  // A valid text stays valid when it is cut.
  if (platform::os::utf8_to_utf16(text) && !platform::os::utf8_to_utf16(text.substr(0, kept))) std::abort();

  std::u16string units(text.begin(), text.end());
  for (char16_t& unit : units) unit = static_cast<unsigned char>(unit);
  const std::u16string read = embsql::driver_units_to_utf16(units);
  if (auto utf8 = platform::os::utf8_to_utf16(text); utf8 && read != *utf8) std::abort();
  return 0;
}
