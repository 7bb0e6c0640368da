// The texts of a document's runs: arbitrary bytes converted from Shift JIS
// a character at a time give what iconv gives of the whole text, and the
// same answer, also when the characters come from earlier texts.
#include <cstdlib>
#include <string>

#include "outside/pdfdrawing/sjis_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static meta2pdf::SjisToUtf8 characters;   // kept across inputs, as across a document's runs
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string whole, kept;
  const bool converted = meta2pdf::Converter("UTF-8", "CP932").convert(text, &whole);
  if (characters.convert(text, &kept) != converted || kept != whole) std::abort();
  return 0;
}
