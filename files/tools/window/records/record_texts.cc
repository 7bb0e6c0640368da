#include "files/tools/window/records/record_texts.h"

#include "platform/os/code_page.h"

namespace filetoolwin {

std::string caption_text(int32_t id) {
  // The library's texts are at most 1,552 characters.
  char text[1553] = {};
  if (FU0PARM(text, id, 0) != 1) return {};
  return text;
}

std::u16string window_text(const std::string& text) {
  std::optional<std::u16string> converted = platform::os::ansi_to_utf16(text);
  return converted ? *converted : std::u16string(text.begin(), text.end());
}

std::u16string window_caption(int32_t id, std::u16string_view fallback) {
  std::string text = caption_text(id);
  return text.empty() ? std::u16string(fallback) : window_text(text);
}

int32_t show_message_with_caption(UtilityContext* context, int32_t message, int32_t caption) {
  std::string insert = caption_text(caption);
  return FU0MESS(context, message, 0, 1, insert.c_str());
}

}  // namespace filetoolwin
