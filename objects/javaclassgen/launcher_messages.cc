#include "objects/javaclassgen/launcher_messages.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/user_locale.h"
#include "platform/os/settings/message_language.h"

namespace javaclassgen {

namespace {

struct MessageTexts {
  std::string_view japanese;
  std::string_view english;
};

// The English texts end with a blank before the line end, as the users of
// the generator have always seen them.
constexpr MessageTexts kMessages[] = {
    {"Java VMの起動に失敗しました。JDKの環境定義（PATH, "
     "CLASSPATH）、JDKのインストールが正しく行われていることを確認してください。\n",
     "Java VM could not be started.  Check the JDK environment definition (PATH, CLASSPATH) and JDK "
     "installation. \n"},
    {"Mirvoxクラスのロードに失敗しました。Ｔａｒｖｉｌクラスジェネレータを再インストールしてから、実行してください。\n",
     "Mirvox class loading failed.  Reinstall the Tarvil class generator and retry. \n"},
    {"メモリ不足のため実行できません。必要のないアプリケーションを終了してから、実行してください。\n",
     "Adapter class generation failed because of a memory space shortage.  Terminate unnecessary applications and "
     "retry. \n"},
    {"オプションファイルのオープンに失敗しました。ファイルの状態を確認してください。生成処理を中止します。\n",
     "Failed to open the optional file.  Check status of the file.  The creation processing is stopped. \n"},
    {"オプションファイル名が指定されていません。生成処理を中止します。\n",
     "Optional filename is not specified.  The creation processing is stopped. \n"},
};

}  // namespace

std::string_view message_text(LauncherMessage message, bool japanese) {
  const MessageTexts& texts = kMessages[static_cast<int>(message)];
  return japanese ? texts.japanese : texts.english;
}

bool japanese_user() { return platform::os::japanese_messages(); }

void show_message(LauncherMessage message) {
  std::string_view text = message_text(message, japanese_user());
  platform::os::CharsetConverter converter(platform::os::user_code_set().c_str(), "UTF-8");
  std::optional<std::string> local = converter.valid() ? converter.convert_all(text) : std::nullopt;
  // A code set without the message's characters still shows the message as it is.
  std::string shown = local.value_or(std::string(text));
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
}

}  // namespace javaclassgen
