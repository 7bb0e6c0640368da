// Stand-in of the web subroutines' Japanese message library: for each
// detailed result code, a string numbered like it holding the trace
// severity digit, the five-digit message number and the text. The library
// reads them as Shift-JIS, so the build stores them in code page 932; they
// are written here in UTF-8.
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {
    {100, "100100作業領域にサーバの情報がありません。ライブラリを呼ぶ前に WBSUB_SERVER_CONTEXT を設定してください。"},
    {1100, "101100作業領域が初期化されていないか、壊れているか、別の Web ライブラリのものです。"},
    {1500, "101500プログラムの実行時コード (EUC または EBCDIC) は Web ライブラリでは使えません。"},
    {1501, "101501実行時コードまたは製品情報を取得できません。"},
    {3001, "103001この作業領域ではすでに要求が処理中です。先に WBSUB_FREE を呼んでください。"},
    {3002, "103002Web ライブラリのメモリが足りません。"},
    {3065, "203065@ZEV_WEB_OUT_CODE の値が正しくありません (UTF8 または UCS2)。既定のコードを使います。"},
    {3200, "103200テキストを UTF-8 から UCS-2 に変換できませんでした。"},
    {3201, "103201テキストを UCS-2 から変換できませんでした。"},
    {3202, "103202テキストを Shift-JIS から UCS-2 に変換できませんでした。"},
    {3203, "103203テキストを Shift-JIS から UTF-8 に変換できませんでした。"},
    {3210, "103210テキストを UTF-8 から Shift-JIS に変換できませんでした。"},
    {3211, "203211Shift-JIS にない文字を \"_\" に置き換えました。"},
    {3900, "103900コード変換に失敗しました。iconv ライブラリ、その入口、またはコードの組が使えません。"},
    {4008, "204008変換後のテキストが 1,024 バイトを超えたため切り捨てました。"},
    {5000, "105000コマンドを開始できませんでした。"},
    {5001, "105001コマンド行が空です。"},
    {7590, "107590セッションのタイムアウトを再開できませんでした。"},
    {0, nullptr},
};
