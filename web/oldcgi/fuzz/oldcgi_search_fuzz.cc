// Request data and templates through the older CGI interface's scans: the
// parameter search over request data of exactly its length with key forms
// in their 2,048-byte fields, and the template scan of the request bytes
// as a line against a conversion-data table made of the same bytes (its entries' lengths
// arbitrary). The sanitizer sees any read or write past a field; the
// results must lie within the data and output lines within 2,048 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "web/oldcgi/conversion_table.h"
#include "web/oldcgi/parameter_scan.h"
#include "web/oldcgi/template_scan.h"

namespace {

class CheckedLines : public oldcgi::TemplateScanEvents {
 public:
  void line(std::string_view text) override {
    if (text.size() > oldcgi::kTemplateOutputLine) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Two header bytes: the occurrence wanted and the search kind; then the
  // key up to the first "\n", then the request data.
  int32_t number = static_cast<int8_t>(data[0]);
  auto kind = data[1] & 1 ? oldcgi::SearchKind::kName : oldcgi::SearchKind::kValue;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t cut = rest.find('\n');
  std::string_view key = rest.substr(0, cut == std::string_view::npos ? 0 : cut);
  std::string_view request = cut == std::string_view::npos ? rest : rest.substr(cut + 1);

  auto euc = std::make_unique<char[]>(2048);
  auto sjis = std::make_unique<char[]>(2048);
  std::memset(euc.get(), 0, 2048);
  std::memset(sjis.get(), 0, 2048);
  size_t k = key.size() < 2048 ? key.size() : 2048;
  std::memcpy(euc.get(), key.data(), k);
  // The Shift-JIS form: the key with its first byte changed and one byte
  // shorter, so that the two forms differ.
  std::memcpy(sjis.get(), key.data(), k);
  if (k > 0) sjis[0] = static_cast<char>(sjis[0] ^ 0x20);
  auto owned = std::make_unique<char[]>(request.size() + 1);
  std::memcpy(owned.get(), request.data(), request.size());
  auto length = static_cast<int32_t>(request.size());
  oldcgi::ScanOutcome found = oldcgi::scan_parameters(owned.get(), length, {euc.get(), static_cast<int32_t>(k)},
                                                      {sjis.get(), k > 0 ? static_cast<int32_t>(k - 1) : 0}, kind,
                                                      number);
  if (found.found && (found.position < 1 || found.position > length)) __builtin_trap();
  if (found.value_length > 0 && (found.value_from < 1 || found.value_from - 1 + found.value_length > length)) {
    __builtin_trap();
  }

  // The template scan: the request bytes as a table (used as far as they
  // go) and as a line.
  auto table_bytes = std::make_unique<char[]>(oldcgi::kConversionTableSize);
  std::memset(table_bytes.get(), ' ', oldcgi::kConversionTableSize);
  size_t t = request.size() < static_cast<size_t>(oldcgi::kConversionTableSize) ? request.size()
                                                                                 : oldcgi::kConversionTableSize;
  std::memcpy(table_bytes.get(), request.data(), t);
  oldcgi::ConversionTable table{table_bytes.get(), static_cast<int16_t>(t)};
  CheckedLines lines;
  oldcgi::scan_template_line(std::string_view(owned.get(), request.size()), table, lines);
  if (table.find(key) >= static_cast<int32_t>(t)) __builtin_trap();
  return 0;
}
