// The file's encoding: its detection, the conversions between the file's
// bytes and UTF-16, and the comparison of names read from the file.

#include <optional>

#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/os/settings/setting_text.h"
#include "setup/envsetup/file/file_text.h"
#include "setup/envsetup/file/initialization_file.h"
#include "setup/envsetup/file/setup_texts.h"

namespace envsetup {

int yZevCodePage(const unsigned char*& data, size_t& length) {
  auto starts_with = [&](std::initializer_list<unsigned char> mark) {
    if (length < mark.size()) return false;
    size_t i = 0;
    for (unsigned char byte : mark) {
      if (data[i++] != byte) return false;
    }
    return true;
  };
  if (starts_with({0x00, 0x00, 0xFE, 0xFF}) || starts_with({0xFF, 0xFE, 0x00, 0x00}) ||
      starts_with({0xFE, 0xFF}) || starts_with({0xFF, 0xFE})) {
    return -1;
  }
  if (starts_with({0xEF, 0xBB, 0xBF})) {
    data += 3;
    length -= 3;
    return kUtf8File;
  }
  return kAnsiFile;
}

std::optional<std::u16string> text_of_file(int32_t code_page, std::string_view bytes) {
  return code_page == kUtf8File ? platform::os::utf8_to_utf16(bytes) : platform::os::ansi_to_utf16(bytes);
}

void show_unicode_character_message() {
  show_setup_message(setup_text(kUnicodeCharacterText), kTitleText, platform::os::kBoxIconExclamation);
}

bool file_bytes(int32_t code_page, std::u16string_view text, std::string& bytes) {
  auto converted = code_page == kUtf8File ? platform::os::utf16_to_utf8(text) : platform::os::utf16_to_ansi(text);
  if (!converted) {
    show_unicode_character_message();
    return false;
  }
  bytes = std::move(*converted);
  return true;
}

bool yZevToFileCode(int32_t code_page, std::u16string_view text) {
  std::string ignored;
  return file_bytes(code_page, text, ignored);
}

size_t character_length(int32_t code_page, std::string_view bytes, size_t at) {
  if (code_page != kUtf8File && at + 1 < bytes.size() &&
      platform::os::ansi_lead_byte(static_cast<unsigned char>(bytes[at]))) {
    return 2;
  }
  return 1;
}

bool yZevCompare(int32_t code_page, std::string_view file_name_bytes, std::string_view wanted,
                 std::u16string_view wanted_utf16) {
  if (code_page == kUtf8File) {
    auto name = platform::os::utf8_to_utf16(file_name_bytes);
    return name && platform::os::same_name(*name, wanted_utf16);
  }
  if (file_name_bytes.size() != wanted.size()) return false;
  for (size_t at = 0; at < wanted.size();) {
    size_t length = character_length(code_page, file_name_bytes, at);
    if (length == 2) {
      if (file_name_bytes.substr(at, 2) != wanted.substr(at, 2)) return false;
    } else if (platform::os::ascii_upper(file_name_bytes[at]) != platform::os::ascii_upper(wanted[at])) {
      return false;
    }
    at += length;
  }
  return true;
}

}  // namespace envsetup
