// The print-method section of a page (kind 4) and retry sections (kind 3).
#include <cstdint>
#include <cstring>

#include "forms/platform/journal/journal_internal.h"

using printjournal::formatted;
using printjournal::Section;
using printjournal::shift_jis;

namespace {

// Turns print-method and retry records into Japanese log lines. Numeric codes are looked up in the
// label tables, the labels go through shift_jis, and the finished lines are emitted through a
// Section at level 3. This text stands in for a code that no table lists, so an unexpected value
// still produces a line.
constexpr const char* kNoInformation = "情報無[エラー]";

struct Label {
  uint16_t value;
  const char* text;
};

// Values 0 and 6 share one label.
constexpr Label kPrintForms[] = {{0, "省略"},         {6, "省略"},         {1, "ポートレート"},
                                 {2, "ランドスケープ"}, {3, "ＬＰモード"},    {4, "ポート８０％"},
                                 {5, "ランド８０％"}};

// The hopper number cannot be computed from the value: 6 is ホッパ３ and 15 is ホッパ１２, but 16 means no
// choice, so ホッパ１３ is 17.
constexpr Label kFeeds[] = {
    {0, "省略"},           {1, "ホッパ１"},   {2, "ホッパ２"},   {3, "手差し"},     {4, "カットシートフィーダ"},
    {5, "カセット"},       {6, "ホッパ３"},   {7, "ホッパ４"},   {8, "ホッパ５"},   {9, "ホッパ６"},
    {10, "ホッパ７"},      {11, "ホッパ８"},  {12, "ホッパ９"},  {13, "ホッパ１０"}, {14, "ホッパ１１"},
    {15, "ホッパ１２"},    {16, "指定なし"},  {17, "ホッパ１３"}, {18, "ホッパ１４"}, {19, "ホッパ１５"},
    {255, "自動"}};

constexpr Label kPaperSizes[] = {
    {0, "指定なし"}, {2, "Ａ２"},   {3, "Ａ３"},         {4, "Ａ４"},    {5, "Ａ５"},         {6, "Ａ６"},
    {19, "Ｂ３"},    {20, "Ｂ４"},  {21, "Ｂ５"},        {22, "Ｂ６"},   {32, "ＰＯＳＴ"},     {33, "ＬＥＴＴＥＲ"},
    {64, "ＦＦＯＲＭ"}, {128, "ＬＥＧＡＬ"}, {240, "その他サイズ"}, {255, "任意用紙サイズ"}};

template <size_t N>
const char* label_of(const Label (&labels)[N], uint16_t value) {
  // The search compares values and ignores positions, so rows may stand in any order and values
  // may have gaps; the first match wins.
  for (const Label& label : labels)
    if (label.value == value) return label.text;
  return kNoInformation;   // a value the tables do not list
}

// "\t<heading>\t<label>\n" in Shift JIS.
std::string item_line(const char* heading, const char* label) {
  // Heading and label are converted separately, so each is cached once however they are combined.
  // The leading tab comes from the heading text itself.
  return shift_jis(heading) + '\t' + shift_jis(label) + '\n';
}

// The source must match exactly and is not read as a set of bits: 3 gives the error text, not the
// lines for 1 and 2. Each text carries its own newline, as the caller adds none.
const char* source_line(uint16_t source) {
  switch (source) {
    case 1: return "帳票フォームの設定\n";
    case 2: return "Ｉ制御レコードの設定\n";
    case 4: return "プリンタ情報ファイルの設定\n";
    default: return "情報無[エラー]\n";
  }
}

}  // namespace

PRINTJOURNAL_API void ZqLog_PrintMethod(LogTbl* table, const ZqLogPrintMethodRecord* record) {
  if (table == nullptr || record == nullptr) return;
  // The section lives until the function returns, so its destructor releases the file after the
  // last emit.
  Section section(table, kLogPrintMethod, 3);
  if (!section.open()) return;
  // The number is appended unconverted, since ASCII digits are the same bytes in Shift JIS.
  section.emit(shift_jis("\nページ番号") + formatted("\t%d\n", record->page_number));
  section.emit(shift_jis(source_line(record->source)));
  section.emit(item_line("\t印刷形式", label_of(kPrintForms, record->print_form)));
  section.emit(item_line("\t給紙方法", label_of(kFeeds, record->feed)));
  section.emit(item_line("\t用紙サイズ", label_of(kPaperSizes, record->paper_size)));
  // The name fields are fixed arrays that may be filled without a terminating null; strnlen stops
  // at the array's size.
  const std::string form(record->form_definition, strnlen(record->form_definition, sizeof record->form_definition));
  const std::string overlay(record->overlay_definition,
                            strnlen(record->overlay_definition, sizeof record->overlay_definition));
  // The names are written byte for byte, without conversion, and an empty name leaves its line
  // out.
  if (!form.empty()) section.emit(shift_jis("\t帳票定義体") + '\t' + form + '\n');
  if (!overlay.empty()) section.emit(shift_jis("\tオーバレイ定義体") + '\t' + overlay + '\n');
}

PRINTJOURNAL_API void ZqLog_RetryInfomation(LogTbl* table, const ZqLogRetryRecord* record) {
  if (table == nullptr || record == nullptr) return;
  Section section(table, kLogRetry, 3);
  if (!section.open()) return;
  // A null text becomes an empty one, because std::string cannot be joined with a null pointer;
  // its line then shows the label alone.
  const char* function = record->function == nullptr ? "" : record->function;
  const char* content = record->content == nullptr ? "" : record->content;
  // The whole entry is emitted as one block, so the audit entry gets it in a single call. A count
  // of 3 appears as 0x00000003.
  section.emit(shift_jis("<リトライ情報>----------\n") + shift_jis("[関数名]") + function + '\n' +
               shift_jis("[内　容]") + content + '\n' + shift_jis("[回　数]") + formatted("0x%08x\n", record->count));
}
