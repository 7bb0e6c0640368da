#include "files/tools/window/keys/numbered_texts.h"

#include <array>
#include <cstring>

#include "files/tools/filetools.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

constexpr size_t kCaptionArea = 1553;  // FU0PARM's 1,552 characters and a terminator
constexpr size_t kMaxInserts = 8;

}  // namespace

std::string caption_ansi(int32_t id) {
  std::array<char, kCaptionArea> area{};
  if (FU0PARM(area.data(), id, 0) != 1) return {};
  return std::string(area.data(), strnlen(area.data(), area.size()));
}

std::u16string caption(int32_t id, std::u16string_view fallback) {
  std::string text = caption_ansi(id);
  if (text.empty()) return std::u16string(fallback);
  return wide_text(text);
}

std::string ansi_text(std::u16string_view text) { return platform::os::utf16_to_ansi_with_default(text, '_'); }

std::u16string wide_text(std::string_view text) {
  if (auto wide = platform::os::ansi_to_utf16(text)) return *wide;
  std::u16string replaced;
  for (char c : text) replaced += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD';
  return replaced;
}

int32_t show_message(int32_t id, uint32_t style, std::initializer_list<std::string_view> inserts) {
  std::array<std::string, kMaxInserts> texts;
  size_t count = 0;
  for (std::string_view insert : inserts) {
    if (count == kMaxInserts) break;
    texts[count++] = std::string(insert);
  }
  return FU0MESS(nullptr, id, style, static_cast<int32_t>(count), texts[0].c_str(), texts[1].c_str(),
                 texts[2].c_str(), texts[3].c_str(), texts[4].c_str(), texts[5].c_str(), texts[6].c_str(),
                 texts[7].c_str());
}

void apply_captions(platform::ui::WindowHandle dialog, std::initializer_list<CaptionedItem> items) {
  for (const CaptionedItem& item : items) {
    std::string text = caption_ansi(item.text_id);
    if (text.empty()) continue;
    if (item.id == 0) {
      platform::ui::set_window_title(dialog, wide_text(text));
    } else {
      platform::ui::set_item_text(dialog, item.id, wide_text(text));
    }
  }
}

}  // namespace filetoolwin
