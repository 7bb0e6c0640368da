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
  std::string_view japanese;  // empty: the English text serves (a name, a number)
};

constexpr SetupText kTexts[] = {
    {106, "Run-time Environment Setup Tool", "実行環境設定ツール"},
    {107, "The name of the Run-time Initialization File is too long.", "実行用の初期化ファイルの名前が長すぎます。"},
    {108, "COBOL was not installed correctly.", "COBOLが正しくインストールされていません。"},
    {109, "The Run-time Environment Setup Tool is ended.", "実行環境設定ツールを終了します。"},
    {110, "Opening of the Run-time initialization file was failed.", "実行用の初期化ファイルを開けませんでした。"},
    {111, "Creating of the memory-mapped file was failed.", "メモリマップトファイルを作成できませんでした。"},
    {112, "Mapping of the Run-time initialization file was failed.", "実行用の初期化ファイルをマップできませんでした。"},
    {113,
     "Even if any character font is chosen while <YMK code system>\n"
     "operating, the display is done by the YMK font.",
     "YMKコード系で動作している間は、どの文字フォントを選んでも、\n"
     "YMKフォントで表示されます。"},
    {114, "Selection of the printer font was failed.", "プリンタフォントを選択できませんでした。"},
    {115, "Select Console Font:", "コンソールフォントの選択"},
    {116, "Run-time Initialization File(*.ZEV)|*.ZEV|All(*.*)|*.*",
     "実行用の初期化ファイル(*.ZEV)|*.ZEV|すべてのファイル(*.*)|*.*"},
    {117, "Select Run-time Initialization file", "実行用の初期化ファイルの選択"},
    {118, "All(*.*)|*.*", "すべてのファイル(*.*)|*.*"},
    {119, "Select File", "ファイルの選択"},
    {120, "Common", "共通"},
    {121, "Section", "セクション"},
    {122, "envhelpen.CHM", "envhelpja.CHM"},
    {124, "envsetuptool", ""},
    {125, "The runtime environment setup window is shown by default.", "実行環境設定ウィンドウをデフォルトで表示します"},
    {126, "The runtime environment setup window is not shown by default.",
     "実行環境設定ウィンドウをデフォルトで表示しません"},
    {127, "The runtime environment setup window cannot be used.", "実行環境設定ウィンドウを使用できません"},
    {128, "COBOL was not installed correctly.", "COBOLが正しくインストールされていません。"},
    {129, "The setting of the runtime environment setup window could not be changed.",
     "実行環境設定ウィンドウの設定を変更できませんでした。"},
    {130, "Run-time Environment Setup Tool (UTF-8)", "実行環境設定ツール (UTF-8)"},
    {131, "Determination of character-code", "文字コードの判定"},
    {132,
     "There is not specified file. A new file will be created.\n"
     "Would you like to create ANSI code page file?\n"
     "[YES] ANSI code page file is created.\n"
     "[NO]  UTF-8(with BOM) file is created.",
     "指定したファイルがありません。新しいファイルを作成します。\n"
     "ANSIコードページのファイルを作成しますか？\n"
     "[はい]   ANSIコードページのファイルを作成します。\n"
     "[いいえ] UTF-8(BOM付き)のファイルを作成します。"},
    {133, "The character-code not supported was detected.", "サポートしていない文字コードを検出しました。"},
    {137, "Character-code conversion of the file is failed.", "ファイルの文字コードを変換できませんでした。"},
    {138, "Unicode character was specified.", "Unicode文字が指定されました。"},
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
