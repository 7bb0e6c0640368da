#include "setup/envsetup/file/setup_texts.h"

#include <cstdio>

#include "platform/os/messages/message_box_flags.h"
#include "platform/os/codepages/user_locale.h"
#include "platform/os/errors/windows_error.h"

namespace envsetup {
namespace {

struct SetupText {
  int id;
  std::string_view english;
  std::string_view japanese;  // empty: the English text serves
};

constexpr SetupText kTexts[] = {
    {106, "Run-time Environment Setup Tool", ""},
    {107, "The name of the Run-time Initialization File is too long.", ""},
    {108, "COBOL was not installed correctly.", ""},
    {109, "The Run-time Environment Setup Tool is ended.", ""},
    {110, "Opening of the Run-time initialization file was failed.", ""},
    {111, "Creating of the memory-mapped file was failed.", ""},
    {112, "Mapping of the Run-time initialization file was failed.", ""},
    {113,
     "Even if any character font is chosen while <YMK code system>\n"
     "operating, the display is done by the YMK font.",
     ""},
    {114, "Selection of the printer font was failed.", ""},
    {115, "Select Console Font:", ""},
    {116, "Run-time Initialization File(*.ZEV)|*.ZEV|All(*.*)|*.*", ""},
    {117, "Select Run-time Initialization file", ""},
    {118, "All(*.*)|*.*", ""},
    {119, "Select File", ""},
    {120, "Common", ""},
    {121, "Section", ""},
    {122, "envhelpen.CHM", "envhelpja.CHM"},
    {124, "envsetuptool", ""},
    {125, "The runtime environment setup window is shown by default.", "実行環境設定ウィンドウをデフォルトで表示します"},
    {126, "The runtime environment setup window is not shown by default.",
     "実行環境設定ウィンドウをデフォルトで表示しません"},
    {127, "The runtime environment setup window cannot be used.", "実行環境設定ウィンドウを使用できません"},
    {128, "COBOL was not installed correctly.", ""},
    {129, "The setting of the runtime environment setup window could not be changed.", ""},
    {130, "Run-time Environment Setup Tool (UTF-8)", ""},
    {131, "Determination of character-code", ""},
    {132,
     "There is not specified file. A new file will be created.\n"
     "Would you like to create ANSI code page file?\n"
     "[YES] ANSI code page file is created.\n"
     "[NO]  UTF-8(with BOM) file is created.",
     ""},
    {133, "The character-code not supported was detected.", ""},
    {137, "Character-code conversion of the file is failed.", ""},
    {138, "Unicode character was specified.", ""},
    {1067, "100.1", ""},
};

}  // namespace

bool japanese_user() { return platform::os::user_language() == "ja"; }

std::string_view setup_text(int id) {
  for (const auto& text : kTexts) {
    if (text.id != id) continue;
    return japanese_user() && !text.japanese.empty() ? text.japanese : text.english;
  }
  return {};
}

int show_setup_message(std::string_view text, int caption_id, uint32_t flags) {
  return static_cast<int>(
      platform::os::message_box(text, setup_text(caption_id), platform::os::box_style_from_flags(flags)));
}

void show_system_failure(int text_id, int error_number) {
  char code[32];
  std::snprintf(code, sizeof code, " CODE=0x%x", platform::os::windows_error_from_errno(error_number));
  show_setup_message(std::string(setup_text(text_id)) + code, kTitleText, platform::os::kBoxIconStop);
}

}  // namespace envsetup
