/*
 * Converts a text between the ANSI code page and UTF-8 by way of UTF-16 and hands the result out
 * as a work pool copy. When either half of the conversion fails, converted() gives nothing and the
 * source text itself is copied.
 */
#include "debugger/engine/operands/syntax/codepage_texts.h"

#include <cstring>
#include <optional>
#include <string>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "platform/os/codepages/code_page.h"

namespace debugengine {
namespace {

constexpr uint16_t kNullArgument = 12220;

std::optional<std::string> converted(uint16_t direction, std::string_view text) {
  using namespace platform::os;
  if (direction == kAnsiToUtf8) {
    std::optional<std::u16string> wide = ansi_to_utf16(text);
    return wide ? utf16_to_utf8(*wide) : std::nullopt;
  }
  std::optional<std::u16string> wide = utf8_to_utf16(text);
  return wide ? utf16_to_ansi(*wide) : std::nullopt;
}

}  // namespace

int svc_convert_codepage(uint16_t direction, const char* text, char** copy, uint32_t* length) {
  if (text == nullptr || copy == nullptr) svc_abort(kNullArgument);
  const std::string_view source(text);
  const std::optional<std::string> result = converted(direction, source);
  // A text that does not convert is handed back as it is, with length 0.
  const std::string_view kept = result ? std::string_view(*result) : source;
  // The bound leaves room for the NUL, so size + 1 is at most kLargestRequest. Neither output is
  // written when 100 is returned.
  if (kept.size() >= kLargestRequest) return 100;
  auto* made = static_cast<char*>(svc_alloc(static_cast<uint32_t>(kept.size() + 1), kWorkPool, 0, 0));
  if (made == nullptr) return 100;
  std::memcpy(made, kept.data(), kept.size());
  made[kept.size()] = '\0';
  *copy = made;
  // A length of 0 is also what an empty text gives, so it alone does not prove a failed
  // conversion.
  if (length != nullptr) *length = result ? static_cast<uint32_t>(result->size()) : 0;
  return 0;
}

}  // namespace debugengine
