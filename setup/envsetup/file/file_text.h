// Helpers of the file layer shared by loading and editing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace envsetup {

// The file's bytes as UTF-16; nothing when they are not text of the code page.
std::optional<std::u16string> text_of_file(int32_t code_page, std::string_view bytes);

// Message 138 under the title's caption.
void show_unicode_character_message();

// 2 at the lead byte of a double-byte character of an ANSI file (when its
// second byte is there), else 1: the second byte of such a character is
// never taken for a delimiter.
size_t character_length(int32_t code_page, std::string_view bytes, size_t at);

}  // namespace envsetup
