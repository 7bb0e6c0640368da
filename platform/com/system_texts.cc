/*
 * Looks up the message for a result code in a fixed table and returns it in the language asked
 * for. The table is searched from the top on every call, and nothing is allocated or changed.
 */
#include "platform/com/system_texts.h"

#include "platform/com/apartments.h"
#include "platform/com/safe_array.h"

namespace platform::com {
namespace {

struct SystemText {
  Result result;
  std::string_view english;
  std::string_view japanese;
};

// The first row with a matching code wins, so a second row for the same code would never be
// reached. A row needs both texts: if the Japanese one were left out, the lookup would return an
// empty text instead of falling back to English.
constexpr SystemText kTexts[] = {
    {kNotImplemented, "Not implemented", "実装されていません"},
    {kNoInterface, "No such interface supported", "そのようなインターフェイスはサポートされていません"},
    {kFailed, "Unspecified error", "エラーを特定できません"},
    {kOutOfMemory, "Not enough memory resources are available to complete this operation.",
     "この操作を完了するのに十分なメモリがありません。"},
    {kInvalidArgument, "The parameter is incorrect.", "パラメーターが間違っています。"},
    {kClassNotRegistered, "Class not registered", "クラスが登録されていません"},
    {kInvalidClassString, "Invalid class string", "クラス文字列が無効です"},
    {kServerNotFound, "The server library could not be found", "サーバーのライブラリが見つかりません"},
    {kServerFailed, "The server library has no class-object entry", "サーバーのライブラリにクラス オブジェクトの入口がありません"},
    {kCannotOpenFile, "The file could not be opened", "ファイルを開けません"},
    {kClassNotAvailable, "The class factory cannot supply the requested class",
     "クラス ファクトリは要求されたクラスを提供できません"},
    {kNoAggregation, "The class does not support aggregation", "クラスは集約をサポートしていません"},
    {kChangedMode, "Cannot change thread mode after it is set.", "スレッド モードは設定後に変更できません。"},
    {kUnknownName, "Unknown name.", "名前が不明です。"},
    {kMemberNotFound, "Member not found.", "メンバーが見つかりません。"},
    {kParameterNotFound, "Parameter not found.", "パラメーターが見つかりません。"},
    {kTypeMismatch, "Type mismatch.", "型が一致しません。"},
    {kBadVariantType, "Bad variable type.", "変数の型が正しくありません。"},
    {kException, "Exception occurred.", "例外が発生しました。"},
    {kOverflow, "Out of present range.", "現在の範囲を超えています。"},
    {kBadIndex, "Invalid index.", "インデックスが無効です。"},
    {kBadParameterCount, "Invalid number of parameters.", "パラメーターの数が無効です。"},
    {kArrayLocked, "Memory is locked.", "メモリがロックされています。"},
};

}  // namespace

std::optional<std::string_view> system_text(Result result, TextLanguage language) {
  for (const SystemText& text : kTexts) {
    // Any language other than Japanese gets the English text. The view points at a string literal,
    // so callers may keep it as long as they like.
    if (text.result == result) return language == TextLanguage::kJapanese ? text.japanese : text.english;
  }
  return std::nullopt;
}

}  // namespace platform::com
