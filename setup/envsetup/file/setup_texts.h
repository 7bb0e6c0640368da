// The setup library's string table (English; where a Japanese text exists it
// is chosen when the user's language is Japanese) and its message boxes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace envsetup {

inline constexpr int kTitleText = 106;
inline constexpr int kNameTooLongText = 107;
inline constexpr int kNotInstalledText = 108;
inline constexpr int kOpenFailedText = 110;
inline constexpr int kMappingObjectFailedText = 111;
inline constexpr int kMappingFailedText = 112;
inline constexpr int kYmkFontText = 113;
inline constexpr int kPrinterFontFailedText = 114;
inline constexpr int kConsoleFontCaption = 115;
inline constexpr int kInitializationFilterText = 116;
inline constexpr int kOpenFileTitleText = 117;
inline constexpr int kAnyFileFilterText = 118;
inline constexpr int kChooseFileTitleText = 119;
inline constexpr int kCommonTabText = 120;
inline constexpr int kSectionTabText = 121;
inline constexpr int kHelpFileText = 122;
inline constexpr int kToolNameText = 124;
inline constexpr int kWindowShownText = 125;
inline constexpr int kWindowNotShownText = 126;
inline constexpr int kWindowUnusableText = 127;
inline constexpr int kToolNotInstalledText = 128;
inline constexpr int kSwitchNotChangedText = 129;
inline constexpr int kUtf8TitleText = 130;
inline constexpr int kEncodingQuestionCaption = 131;
inline constexpr int kEncodingQuestionText = 132;
inline constexpr int kUnsupportedEncodingText = 133;
inline constexpr int kUnicodeCharacterText = 138;

// True when the user's language is Japanese (language id 1041).
bool japanese_user();

// The text of `id` in the user's language; empty for an id the table lacks.
std::string_view setup_text(int id);

// A message box with a text of its own and the caption `caption_id`; the
// flags are the original system's message box flags. The box's answer.
int show_setup_message(std::string_view text, int caption_id, uint32_t flags);

// "<text of text_id> CODE=0x<code>" with the system error of a failed step,
// as a Windows error number, under the title's caption (stop icon).
void show_system_failure(int text_id, int error_number);

}  // namespace envsetup
