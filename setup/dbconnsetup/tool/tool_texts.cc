#include "setup/dbconnsetup/tool/tool_texts.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/os/settings/message_language.h"

namespace dbconnsetup {
namespace {

struct Text {
  uint32_t id;
  std::string_view english;
  std::string_view japanese;
};

constexpr Text kTexts[] = {
    {kCaptionMessage,
     "Message",
     "メッセージ"},
    {kCaptionDefaultConnection,
     "Default Connection Information",
     "既定の接続情報"},
    {kMessageSpecifyFileName,
     "Please specify file name.",
     "ファイル名を指定してください。"},
    {kMessageCloseFailed,
     "Closing the file is failed.",
     "ファイルのクローズに失敗しました。"},
    {kMessageCloseCreatedFailed,
     "Closing the created file is failed.",
     "作成したファイルのクローズに失敗しました。"},
    {kMessageCreateFailed,
     "Creating the file is failed.",
     "ファイルの作成に失敗しました。"},
    {kMessageExistCheckFailed,
     "File exist check is failed.",
     "ファイルの存在チェックに失敗しました。"},
    {kMessageSpecifyDataSource,
     "Please specify data source name.",
     "データソース名を指定してください。"},
    {kMessageSpecifyServer,
     "Please specify server name.",
     "サーバ名を指定してください。"},
    {kMessageReadTooSmall,
     "Reading the file information is failed. Reading memory is too small.",
     "ファイル情報の読み込みに失敗しました。読み込み領域が不足しています。"},
    {kMessageWriteFailed,
     "Writing the file information is failed.",
     "ファイル情報の書き込みに失敗しました。"},
    {kMessageQueryTimeout,
     "Please specify valid value at query timeout.",
     "問い合わせタイムアウトに有効な値を指定してください。"},
    {kMessageServerNotExist,
     "The server name is not exist.",
     "サーバ名が存在しません。"},
    {kMessageCursorLibraryEnabled,
     "To enable using the \"Cursor Library,\" specify \"Values\" for concurrent execution of cursors, and " "\"Static\" for the type of cursors.",
     "「カーソルライブラリ」を使用可能にするため、カーソルの同時実行に「Values」を、カーソルの種類に「Static」を指定します。"},
    {kMessageCursorLibraryNeeds,
     "To use the Cursor Library, specify \"Values\" for concurrent execution of cursors, and \"Static\" for the " "type of cursors.",
     "カーソルライブラリを使用するには、カーソルの同時実行に「Values」を、カーソルの種類に「Static」を指定してください。"},
    {kMessageSpecifyServerAndDataSource,
     "Please specify server name and data source name.",
     "サーバ名とデータソース名を指定してください。"},
    {kMessageCreatedNewFile,
     "Created new file.",
     "新しいファイルを作成しました。"},
    {kTitleAnsi,
     "COBOL ODBC Setup : ODBC information",
     "COBOL ODBC セットアップ : ODBC情報"},
    {kFileFilter,
     "File(*.INF)!*.INF!All File(*.*)!*.*!!",
     "ファイル(*.INF)!*.INF!すべてのファイル(*.*)!*.*!!"},
    {kHelpFileName,
     "dbconnsetup.chm",
     "dbconnsetup.chm"},
    {kMessageCreateQuestion,
     "There is not specified file. A new file will be created.\n\nWould you like to create ANSI code page "
     "file?\n\n  [YES] ANSI code page file is created.\n  [NO]  UTF-8(with BOM) file is created.",
     "指定されたファイルがありません。新しいファイルを作成します。\n\nANSIコードページのファイルを作成しますか?\n\n  [はい] ANSIコードページのファイルを作成します。\n  [いいえ] UTF-8(BOM付き)のファイルを作成します。"},
    {kTitleUtf8,
     "COBOL ODBC Setup : ODBC information(UTF-8)",
     "COBOL ODBC セットアップ : ODBC情報(UTF-8)"},
    {kCaptionCodeQuestion,
     "Determination of character-code",
     "文字コードの決定"},
    {kMessageCodeNotSupported,
     "The character-code not supported was detected.",
     "サポートしていない文字コードを検出しました。"},
    {kMessageUnicodeCharacter,
     "Unicode character was specified.",
     "Unicode文字が指定されました。"},
    {kMessageChangedOnDisk,
     "The file was changed by another program after it was read. Saving replaces those changes.\n\n" "Would you like to save?",
     "ファイルは読み込んだ後に他のプログラムによって変更されました。保存するとその変更は置き換えられます。\n\n保存しますか?"},
};

}  // namespace

bool japanese_user() { return platform::os::japanese_messages(); }

std::string_view tool_text(uint32_t id) {
  auto found = std::find_if(std::begin(kTexts), std::end(kTexts), [id](const Text& text) { return text.id == id; });
  if (found == std::end(kTexts)) return {};
  return japanese_user() ? found->japanese : found->english;
}

}  // namespace dbconnsetup
