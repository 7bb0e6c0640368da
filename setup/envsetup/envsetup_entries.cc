// The library's two entries. The dialog needs the maker's key in the
// settings store ("LANGUAGE" chooses the offered option names); without it
// the library says COBOL was not installed correctly.

#include "setup/envsetup/envsetup.h"

#include <optional>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/os/settings/registry.h"
#include "setup/envsetup/dialog/setup_dialog.h"
#include "setup/envsetup/file/setup_texts.h"

namespace envsetup {
namespace {

constexpr size_t kTextLimit = 319;
constexpr size_t kCaptionLimit = 127;

// The first letter of "LANGUAGE" (read into 20 bytes); nothing when the key
// or the value is missing.
std::optional<char> installed_language() {
  platform::os::RegistryKey key;
  auto root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  if (platform::os::open_key(root, "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kRead, key) !=
      platform::os::RegistryResult::kSuccess) {
    return std::nullopt;
  }
  char value[20] = {};
  uint32_t size = sizeof value;
  if (platform::os::query_value(key, "LANGUAGE", nullptr, value, &size) != platform::os::RegistryResult::kSuccess) {
    return std::nullopt;
  }
  return size > 0 ? value[0] : '\0';
}

// Cut at a character boundary of UTF-8.
std::string cut(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace
}  // namespace envsetup

ENVSETUP_API int32_t cobenvsb(int32_t kind, char16_t* argument) {
  using namespace envsetup;
  SetupSession session;
  session.japanese = japanese_user();
  auto language = installed_language();
  if (!language) {
    show_setup_message(setup_text(kNotInstalledText), kTitleText, 0);
    return 0;
  }
  session.keyLanguage = *language == 'J' ? 1 : 2;
  if (kind == ENVSETUP_OPEN_FILE && argument != nullptr) {
    size_t length = std::char_traits<char16_t>::length(argument);
    if (length > kFileNameLimit) {
      show_setup_message(setup_text(kNameTooLongText), kTitleText, 0);
    } else {
      session.fileName.assign(argument, length);
      session.fileGiven = true;
    }
  } else if (kind == ENVSETUP_OWNER) {
    session.owner = reinterpret_cast<ui::WindowHandle>(argument);
  }
  session.helpFile = platform::os::module_folder(reinterpret_cast<const void*>(&cobenvsb)) + "/" +
                     std::string(setup_text(kHelpFileText));
  run_setup_dialog(session);
  return 0;
}

ENVSETUP_API int32_t yMsgOut(void*, int32_t text_id, int32_t caption_id, uint32_t flags) {
  using namespace envsetup;
  std::string text = cut(setup_text(text_id), kTextLimit);
  std::string caption = cut(setup_text(caption_id), kCaptionLimit);
  return static_cast<int32_t>(platform::os::message_box(text, caption, platform::os::box_style_from_flags(flags)));
}
