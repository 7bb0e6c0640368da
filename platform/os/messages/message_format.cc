/*
 * Expands a message text in one pass, copying plain characters and replacing each escape as it is
 * met.
 */
#include "platform/os/messages/message_format.h"

namespace platform::os {

std::optional<std::u16string> format_message(std::u16string_view text, std::span<const std::u16string> inserts,
                                             size_t max_units) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A percent sign that ends the text has nothing to escape and is kept as it is.
    if (c != u'%' || i + 1 == text.size()) {
      out += c;
    } else {
      char16_t next = text[++i];
      if (next >= u'1' && next <= u'9') {
        size_t number = static_cast<size_t>(next - u'0');
        // A second digit belongs to the number: "%10" is insert ten, not insert one and a "0".
        if (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9') {
          number = number * 10 + static_cast<size_t>(text[++i] - u'0');
        }
        // A printf form after the number: the inserts are strings already.
        if (i + 1 < text.size() && text[i + 1] == u'!') {
          size_t close = text.find(u'!', i + 2);
          if (close == std::u16string_view::npos) return std::nullopt;
          i = close;
        }
        if (number > inserts.size()) return std::nullopt;
        out += inserts[number - 1];
      } else if (next == u'0') {
        break;
      } else if (next == u'n') {
        out += u"\r\n";
      } else if (next == u'r') {
        out += u'\r';
      } else if (next == u't') {
        out += u'\t';
      } else {
        out += next;
      }
    }
    // Checked after each step, so the result overshoots the limit by one insert at most before the
    // text is refused.
    if (out.size() > max_units) return std::nullopt;
  }
  return out;
}

}  // namespace platform::os
