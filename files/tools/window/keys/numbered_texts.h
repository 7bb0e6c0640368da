// Captions and messages of the window program, loaded by number from the
// utility's caption and message libraries (FU0PARM, FU0MESS). The libraries
// hold ANSI code page texts; the window layer shows UTF-16, so the texts are
// converted at this boundary and nowhere else.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/windows/window.h"

namespace filetoolwin {

// Message-box styles of FU0MESS and the buttons it answers.
inline constexpr uint32_t kMessageOk = 0;
inline constexpr uint32_t kMessageYesNo = 4;
inline constexpr int32_t kAnswerYes = 6;

// Caption text `id` as the library holds it; empty when it has none.
std::string caption_ansi(int32_t id);
// Caption text `id` for the window layer; `fallback` when the library has none.
std::u16string caption(int32_t id, std::u16string_view fallback = {});

// Between the ANSI code page of the libraries and files and the window
// layer's UTF-16; a character without a form becomes "_" (or U+FFFD).
std::string ansi_text(std::u16string_view text);
std::u16string wide_text(std::string_view text);

// Shows message `id` in window mode with up to eight inserts; the button
// pressed.
int32_t show_message(int32_t id, uint32_t style, std::initializer_list<std::string_view> inserts);

// A control's caption (or the dialog's title, for id 0) replaced by caption
// text `text_id`; the template's text stays when the library has none.
struct CaptionedItem {
  uint32_t id;
  int32_t text_id;
};
void apply_captions(platform::ui::WindowHandle dialog, std::initializer_list<CaptionedItem> items);

}  // namespace filetoolwin
