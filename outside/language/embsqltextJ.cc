// Strings of the embedded-SQL runtime (Japanese): the texts of the library's
// own SQL codes, which it puts into SQLMSG. The runtime hands these texts to
// the program as ANSI text, so the build stores them in code page 932
// (Shift-JIS); they are written here in UTF-8.
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {
    {1, "ODBC 関数が無効なハンドルで呼び出されました。"},
    {2, "行が見つかりません。"},
    {3, "接続名はすでに使われているか、既定の接続がすでにあります。"},
    {4, "1 つの有効範囲で 128 を超える接続が要求されました。"},
    {5, "接続がないか、現在の接続がありません。"},
    {6, "カーソルが開いていません。"},
    {7, "文が準備されていません。"},
    {8, "カーソルはすでに開いています。"},
    {9, "動的な文の WHERE CURRENT OF にはプログラムの識別が必要です。"},
    {10, "接続は別のスレッドが使用中です。"},
    {11, "複数行の文の行数が配列の大きさを超えています。"},
    {12, "複数行の文の行数が 1 未満です。"},
    {20, "@SQL_MULTIPLE_UPDATE が OFF なのに、パラメーター配列に 2 行以上があります。"},
    {21, "USER 指定のユーザー ID またはパスワードが 63 バイトを超えています。"},
    {22, "ホスト変数の型がサポートされていないか、大きさがその型に合いません。"},
    {23, "ホスト変数の参照がどのホスト変数も指していません。"},
    {24, "文のテキストが 32,775 バイトを超えています。"},
    {0, nullptr},
};
