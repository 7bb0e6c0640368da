#include "diagnostics/faultreport/notice/message_table.h"

#include "diagnostics/faultreport/debuginfo/report_notices.h"

#include "diagnostics/faultreport/report_state.h"
#include "platform/os/messages/message_format.h"

namespace faultreport {
namespace {

struct TableText {
  uint32_t id;
  const char16_t* english;
  const char16_t* japanese;
};

constexpr TableText kTexts[] = {
    {kMsgNoResponseReport, u"QTW0008I-I DIAGNOSED AN APPLICATION WITH NO RESPONSE.\r\n\r\nREPORT FILE:\r\n'%1!s!'\r\n",
     u"QTW0008I-I 応答のないアプリケーションを診断しました．\r\n\r\nレポートファイル：\r\n'%1!s!'\r\n"},
    {kMsgNoResponseFailed,
     u"QTW0009I-E DIAGNOSED AN APPLICATION WITH NO RESPONSE, BUT FAILED TO OUTPUT A REPORT FILE.\r\n"
     u"'SYSTEM ERROR=0x%1!08X!(%2!s!)'\r\n",
     u"QTW0009I-E 応答のないアプリケーションを診断しましたが、レポートファイルの出力に失敗しました．\r\n"
     u"'SYSTEM ERROR=0x%1!08X!(%2!s!)'\r\n"},
    {kMsgWatchReport, u"QTW0010I-I WATCHED THE WRITING OF AN AREA.\r\n\r\nREPORT FILE:\r\n'%1!s!'\r\n",
     u"QTW0010I-I 領域の書き込みを監視しました．\r\n\r\nレポートファイル：\r\n'%1!s!'\r\n"},
    {kMsgWatchFailed,
     u"QTW0011I-E WATCHED THE WRITING OF AN AREA, BUT FAILED TO OUTPUT A REPORT FILE.\r\n"
     u"'SYSTEM ERROR=0x%1!08X!(%2!s!)'\r\n",
     u"QTW0011I-E 領域の書き込みを監視しましたが、レポートファイルの出力に失敗しました．\r\n"
     u"'SYSTEM ERROR=0x%1!08X!(%2!s!)'\r\n"},
    {kMsgNoWatchAddress, u"QTW0012I-U THE ADDRESS OF THE WATCH AREA IS NOT SPECIFIED.\r\n",
     u"QTW0012I-U 監視領域のアドレスが指定されていません．\r\n"},
    {kMsgInvalidParameter, u"QTW0003I-W THE START PARAMETER OF THE COBOL ERROR REPORT IS INVALID. '%1!s!'\r\n",
     u"QTW0003I-W 診断機能の起動パラメータの指定に誤りがあります． '%1!s!'\r\n"},
    {kMsgOutputFailed,
     u"QTW0004I-W THE OUTPUT OF THE ERROR DETECTION MESSAGE TO COMPUTER '%1!s!' FAILED IN THE COBOL ERROR "
     u"REPORT. '%2!s!'\r\n",
     u"QTW0004I-W 診断機能でコンピュータ'%1!s!'へのエラー検知メッセージの出力に失敗しました． '%2!s!'\r\n"},
    {kMsgAttachFailed, u"QTW0006I-U FAILED TO ATTACH TO THE PROCESS: %1!s!\r\n",
     u"QTW0006I-U プロセスへのアタッチに失敗しました：%1!s!\r\n"},
    {kMsgProcessEnded, u"QTW0007I-U THE PROCESS IS TERMINATED DURING THE ERROR DIAGNOSIS.\r\n",
     u"QTW0007I-U エラーの診断中にプロセスが終了しました．\r\n"},
    {kMsgReportProgramError, u"QTW0005I-U THE ERROR OCCURRED IN THE COBOL ERROR REPORT. '%1!s!'\r\n",
     u"QTW0005I-U 診断機能でエラーが発生しました． '%1!s!'\r\n"},
    {kMsgTitle, u"COBOL ERROR REPORT\r\n", u"Quorvane 診断機能\r\n"},
    {kMsgConfirmAttach,
     u"WARNING: Diagnosing this process may result in loss of data.\r\n"
     u"Are you sure you wish to attach the COBOL ERROR REPORT?\r\n",
     u"警告： このプロセスを診断すると、データが失われる可能性があります．\r\n診断機能をアタッチしますか？\r\n"},
    {kMsgOpenReport, u"\r\nDo you want to open the report file now?\r\n", u"\r\n今すぐレポートファイルを開きますか？\r\n"},
    {kMsgReportTitle, u"Quorvane COBOL ERROR REPORT\r\n\r\n", u"Quorvane 診断機能\r\n\r\n"},
    {kMsgConversionFailed, u"  [The error occurred while converting into the original language image.]\r\n",
     u"  【元の言語のｲﾒｰｼﾞへの変換中にｴﾗｰが発生しました.】\r\n"},
    {kMsgCodeConversion, u" [The error occurred while code converting.]\r\n", u" 【ｺｰﾄﾞ変換中にｴﾗｰが発生しました.】\r\n"},
    {kMsgFilterTooOld,
     u"  [The conversion filter is too old to be used (product version 10 or later is needed): %1!s!]\r\n",
     u"  【変換ﾌｨﾙﾀが古いため使用できません(製品ﾊﾞｰｼﾞｮﾝ10以降が必要です): %1!s!】\r\n"},
    {kMsgDbiNoFolder, u" [Could not find the folder name %1!s!.]\r\n", u" 【ﾌｫﾙﾀﾞ名%1!s!が見つかりません.】\r\n"},
    {kMsgDbiNotFolder, u" [The specified folder %1!s! is not a valid folder.]\r\n",
     u" 【指定されたﾌｫﾙﾀﾞ%1!s!は正しいﾌｫﾙﾀﾞではありません.】\r\n"},
    {kMsgDbiOpenFailed,
     u" [Outputting the language image information for this program failed because an error occurred while  "
     u"opening the debugging information file '%1!s!'.]\r\n",
     u" 【ﾃﾞﾊﾞｯｸﾞ情報ﾌｧｲﾙ'%1!s!'のｵｰﾌﾟﾝ中にｴﾗｰが発生したため、このﾌﾟﾛｸﾞﾗﾑの言語ｲﾒｰｼﾞ情報の出力に失敗しました.】\r\n"},
    {kMsgDbiReadFailed,
     u" [Outputting the language image information for this program failed because an error occurred while  "
     u"reading the debugging information file '%1!s!'.]\r\n",
     u" 【ﾃﾞﾊﾞｯｸﾞ情報ﾌｧｲﾙ'%1!s!'の読み込み中にｴﾗｰが発生したため、このﾌﾟﾛｸﾞﾗﾑの言語ｲﾒｰｼﾞ情報の出力に失敗しました.】\r\n"},
    {kMsgDbiCloseFailed, u" [An error occurred while closing the debugging information file '%1!s!'.]\r\n",
     u" 【ﾃﾞﾊﾞｯｸﾞ情報ﾌｧｲﾙ'%1!s!'のｸﾛｰｽﾞ中にｴﾗｰが発生しました.】\r\n"},
    {kMsgDbiMismatch,
     u" [Outputting the language image information for this program failed because the debugging information "
     u"file '%1!s!' did not match the program.]\r\n",
     u" 【ﾃﾞﾊﾞｯｸﾞ情報ﾌｧｲﾙ'%1!s!'がﾌﾟﾛｸﾞﾗﾑと一致しないため、このﾌﾟﾛｸﾞﾗﾑの言語ｲﾒｰｼﾞ情報の出力に失敗しました.】\r\n"},
    {kMsgDbiFormatInvalid,
     u" [Outputting the language image information for this program failed because the format of the debugging "
     u"information file '%1!s!' is invalid.]\r\n",
     u" 【ﾃﾞﾊﾞｯｸﾞ情報ﾌｧｲﾙ'%1!s!'の形式が正しくないため、このﾌﾟﾛｸﾞﾗﾑの言語ｲﾒｰｼﾞ情報の出力に失敗しました.】\r\n"},
    {kMsgDbiProgramError,
     u" [Outputting the language image information for this program failed because the information on program "
     u"'%2!s!' in the debugging information file '%1!s!' contains an error.]\r\n",
     u" 【ﾃﾞﾊﾞｯｸﾞ情報ﾌｧｲﾙ'%1!s!'のﾌﾟﾛｸﾞﾗﾑ'%2!s!'の情報に誤りがあるため、このﾌﾟﾛｸﾞﾗﾑの言語ｲﾒｰｼﾞ情報の出力に"
     u"失敗しました.】\r\n"},
    {kMsgDbiInterpretFailed,
     u" [Because the error occurred while collecting information on the language image from the debugging "
     u"information file '%1!s!', information on the assembler image was written. ]\r\n",
     u" 【ﾃﾞﾊﾞｯｸﾞ情報ﾌｧｲﾙ'%1!s!'から言語ｲﾒｰｼﾞの情報を収集中にｴﾗｰが発生したため、ｱｾﾝﾌﾞﾗｲﾒｰｼﾞの情報を出力しました. 】\r\n"},
    {kMsgDumpNotDeleted,
     u"[Could not delete the dump file.\r\n      %1!s!\r\n      %2!s!\r\n"
     u" Please confirm the access authority of the folder and the dump file.]\r\n",
     u"【ﾀﾞﾝﾌﾟﾌｧｲﾙの削除に失敗しました.\r\n      %1!s!\r\n      %2!s!\r\n"
     u" ﾀﾞﾝﾌﾟ出力先ﾌｫﾙﾀﾞおよびﾀﾞﾝﾌﾟﾌｧｲﾙのｱｸｾｽ権を確認してください.】\r\n"},
};

// The result messages share one form: a head, the report block, the dump
// block when a dump was planned, and the tail about an undeleted dump.
enum class Block { kNone, kWritten, kFailed };
struct ResultForm {
  uint32_t id;
  const char16_t* id_text;
  Block report;
  Block dump;
  bool tail;
};

constexpr ResultForm kResultForms[] = {
    {kMsgReportOnly, u"QTW0001I-I", Block::kWritten, Block::kNone, false},
    {kMsgReportFailed, u"QTW0002I-E", Block::kFailed, Block::kNone, false},
    {kMsgReportAndDump, u"QTW0001I-I", Block::kWritten, Block::kWritten, false},
    {kMsgReportAndDumpUndeleted, u"QTW0001I-I", Block::kWritten, Block::kWritten, true},
    {kMsgDumpFailed, u"QTW0013I-W", Block::kWritten, Block::kFailed, false},
    {kMsgDumpFailedUndeleted, u"QTW0013I-W", Block::kWritten, Block::kFailed, true},
    {kMsgBothFailed, u"QTW0002I-E", Block::kFailed, Block::kFailed, false},
    {kMsgBothFailedUndeleted, u"QTW0002I-E", Block::kFailed, Block::kFailed, true},
    {kMsgReportFailedDumpWritten, u"QTW0014I-W", Block::kFailed, Block::kWritten, false},
    {kMsgReportFailedDumpWrittenUndeleted, u"QTW0014I-W", Block::kFailed, Block::kWritten, true},
};

std::u16string block_text(bool japanese, bool report, Block block) {
  const char16_t* heading = nullptr;
  if (report) {
    heading = block == Block::kWritten ? (japanese ? u"レポートファイル：" : u"REPORT FILE:")
                                       : (japanese ? u"レポートファイルの出力に失敗しました："
                                                   : u"THE OUTPUT TO REPORT FILE FAILED:");
  } else {
    heading = block == Block::kWritten ? (japanese ? u"ダンプファイル：" : u"DUMP FILE:")
                                       : (japanese ? u"ダンプファイルの出力に失敗しました："
                                                   : u"THE OUTPUT TO DUMP FILE FAILED:");
  }
  return std::u16string(u"\r\n") + heading + (report ? u"\r\n'%5!s!'\r\n" : u"\r\n'%6!s!'\r\n");
}

std::u16string result_text(const ResultForm& form, bool japanese) {
  std::u16string text = form.id_text;
  bool written_form = form.id_text[9] == u'I';
  if (japanese) {
    text += u" '%1!s!'でエラーが発生しました．\r\n'%2!s!'.\r\n'%3!s!'.\r\n'%4!s!'.\r\n";
  } else {
    text += written_form ? u" THE ERROR OCCURRED IN '%1!s!'.\r\n'%2!s!'.\r\n'%3!s!'.\r\n'%4!s!'.\r\n"
                         : u" THE ERROR OCCURRED IN '%1!s!'.\r\n'%2!s!'.\r\n'%3!s!'.\r\n'%4!s!'. \r\n";
  }
  text += block_text(japanese, true, form.report);
  if (form.dump != Block::kNone) text += block_text(japanese, false, form.dump);
  if (form.tail) {
    text += japanese ? u"\r\n*** ダンプファイル(%7!s!)の削除に失敗しました.\r\n"
                       u"*** ダンプ出力先フォルダおよびダンプファイルのアクセス権を確認してください.\r\n"
                     : u"\r\n<!!!>\r\n Could not delete the dump file: %7!s!.\r\n"
                       u" Please confirm the access authority of the folder and the dump file.\r\n";
  }
  return text;
}

}  // namespace

std::optional<std::u16string> message_text(uint32_t id, uint16_t language) {
  bool japanese = language == kLanguageJapanese;
  for (const TableText& entry : kTexts) {
    if (entry.id == id) return std::u16string(japanese ? entry.japanese : entry.english);
  }
  for (const ResultForm& form : kResultForms) {
    if (form.id == id) return result_text(form, japanese);
  }
  return std::nullopt;
}

std::optional<std::u16string> format_table_message(uint32_t id, uint16_t language,
                                                   std::span<const std::u16string> inserts, size_t max_units) {
  auto text = message_text(id, language);
  if (!text) return std::nullopt;
  return platform::os::format_message(*text, inserts, max_units);
}

}  // namespace faultreport
