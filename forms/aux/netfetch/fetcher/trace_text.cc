#include "forms/aux/netfetch/fetcher/trace_text.h"

#include <cstdarg>
#include <cstdio>
#include <optional>

#include "platform/os/codepages/code_page.h"

namespace netfetch {

std::string trace_text(const char* format, ...) {
  // The code page's lead and trail bytes never take the value of "%", so
  // the converted format keeps its conversions.
  std::optional<std::string> ansi = platform::os::utf8_to_ansi(format);
  const char* used = ansi ? ansi->c_str() : format;
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int length = std::vsnprintf(nullptr, 0, used, arguments);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, used, again);
#pragma GCC diagnostic pop
  va_end(again);
  va_end(arguments);
  return text;
}

}  // namespace netfetch
