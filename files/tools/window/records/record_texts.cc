#include "files/tools/window/records/record_texts.h"

namespace filetoolwin {

std::string caption_text(int32_t id) {
  // The library's texts are at most 1,552 characters.
  char text[1553] = {};
  if (FU0PARM(text, id, 0) != 1) return {};
  return text;
}

int32_t show_message_with_caption(UtilityContext* context, int32_t message, int32_t caption) {
  std::string insert = caption_text(caption);
  return FU0MESS(context, message, 0, 1, insert.c_str());
}

}  // namespace filetoolwin
