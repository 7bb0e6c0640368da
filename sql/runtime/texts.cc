#include "sql/runtime/texts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/system_error.h"

namespace embsql {
namespace {

constexpr uint32_t kNoTranslation = 1113;

template <typename Result>
Result or_end(PCB* pcb, std::optional<Result> converted) {
  if (!converted) {
    uint32_t error = platform::os::last_error();
    conversion_failed(pcb, error != 0 ? error : kNoTranslation);
  }
  return std::move(*converted);
}

}  // namespace

std::u16string program_text_to_utf16(const Request& request, std::string_view text) {
  if (request.unicode()) {
    std::vector<char16_t> wide(text.size() + 1);
    int32_t count = static_cast<int32_t>(wide.size());
    int32_t result = request.pcb->vector.QTR0MBWC(request.pcb, text.data(), static_cast<int32_t>(text.size()),
                                                  wide.data(), &count);
    if (result != 0) conversion_failed(request.pcb, static_cast<uint32_t>(result));
    return std::u16string(wide.data(), static_cast<size_t>(count));
  }
  return ansi_to_utf16(request.pcb, text);
}

std::u16string ansi_to_utf16(PCB* pcb, std::string_view text) { return or_end(pcb, platform::os::ansi_to_utf16(text)); }

std::string utf16_to_ansi(PCB* pcb, std::u16string_view text) { return or_end(pcb, platform::os::utf16_to_ansi(text)); }

std::string utf16_to_utf8(PCB* pcb, std::u16string_view text) { return or_end(pcb, platform::os::utf16_to_utf8(text)); }

std::string utf16_to_ansi_substituting(PCB* pcb, std::u16string_view text) {
  if (auto whole = platform::os::utf16_to_ansi(text)) return *whole;
  std::string out;
  bool substituted = false;
  for (size_t i = 0; i < text.size();) {
    size_t units = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    if (auto one = platform::os::utf16_to_ansi(text.substr(i, units))) {
      out += *one;
    } else {
      out += '_';
      substituted = true;
    }
    i += units;
  }
  if (substituted) characters_substituted(pcb);
  return out;
}

std::u16string_view up_to_nul(const char16_t* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length] != u'\0') ++length;
  return std::u16string_view(text, length);
}

void store_name(char16_t* field, size_t capacity, std::u16string_view text) {
  size_t units = std::min(text.size(), capacity - 1);
  std::memset(field, 0, capacity * sizeof(char16_t));
  std::memcpy(field, text.data(), units * sizeof(char16_t));
}

}  // namespace embsql
