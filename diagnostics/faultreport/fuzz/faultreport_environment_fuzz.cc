// Environment blocks of a failed process and the section switch: the
// debug folders, the initialization file values and each entry as the
// report shows it. What the report shows must be valid UTF-8 and hold no
// secret's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "diagnostics/faultreport/snapshot/environment_sections.h"
#include "diagnostics/faultreport/snapshot/execution_environment.h"
#include "diagnostics/faultreport/snapshot/output_info.h"
#include "diagnostics/faultreport/snapshot/process_texts.h"

namespace {

bool valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view block(reinterpret_cast<const char*>(data), size);
  faultreport::parse_output_info(block.substr(0, 30));
  for (const std::string& folder : faultreport::dbginf_folders(block)) {
    if (folder.empty()) std::abort();
  }
  faultreport::find_environment_value(block, "@ZEV_CIINF=");
  faultreport::for_each_environment_entry(block, [](std::string_view entry) {
    std::string shown = faultreport::masked_environment_entry(entry);
    if (!valid_utf8(shown)) std::abort();
    if (shown.find("********") == std::string::npos && shown.size() > entry.size() + 0) std::abort();
    return false;
  });
  return 0;
}
