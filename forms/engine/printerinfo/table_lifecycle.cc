// Making, checking and freeing a table, and its defaults: a new table is
// one zero-filled block from the platform's allocator with the eye-catcher,
// its own handle and version, then every keyword's coded and text default.
#include <cstring>

#include "forms/engine/printerinfo/file_loading.h"
#include "forms/engine/printerinfo/keyword_rows.h"
#include "forms/platform/text_services.h"

namespace printerinfo {

using namespace printplatform;

namespace {

constexpr int32_t kFormSize = 10;

// The code of a default text by the row's own grammar: setting the text
// stores its code (and the same text that the text defaults write).
int32_t code_of_text(PrintInfTbl* table, int32_t index, const char* text) {
  int32_t out = 0;
  pinf_set_value(table, index, text, &out);
  return table->codes[index];
}

const char* default_text(const PrintInfTbl* table, int32_t index) {
  if (index == kFormSize && (table->flags & kFlagNotJapan) != 0) return "LT";
  return keyword_row(index).default_text;
}

}  // namespace

char* pinf_text(PrintInfTbl* table, int32_t index) { return table->texts + text_slot_offset(index); }
const char* pinf_text(const PrintInfTbl* table, int32_t index) { return table->texts + text_slot_offset(index); }

int32_t pinf_check_table(const PrintInfTbl* table, int32_t* out_code) {
  if (table != nullptr && ExZqStrComp(table->eye_catcher, kEyeCatcher) == 0) return 0;
  if (out_code != nullptr) *out_code = kOutNotTable;
  return -1;
}

void pinf_set_default_codes(PrintInfTbl* table) {
  for (int32_t i = 0; i < kKeywordCount; ++i) {
    const KeywordRow& row = keyword_row(i);
    if (row.kind == Kind::kNone || row.kind == Kind::kLine || row.kind == Kind::kText) continue;
    table->codes[i] = row.default_code == kCodeFromText ? code_of_text(table, i, default_text(table, i))
                                                        : row.default_code;
  }
  table->bar_wide_ratio = 3;
  std::memcpy(table->replacement_kanji, "\x81\x51", 2);
  std::memcpy(table->preview_zoom, "E", 2);
  table->flags2 = static_cast<uint16_t>(table->flags2 | kFlagNoMedsuf);
}

void pinf_set_default_texts(PrintInfTbl* table) {
  for (int32_t i = 0; i < kKeywordCount; ++i) {
    if (keyword_row(i).kind == Kind::kNone || keyword_row(i).kind == Kind::kLine) continue;
    const char* text = default_text(table, i);
    char* slot = pinf_text(table, i);
    const size_t room = static_cast<size_t>(text_slot_size(i) - 1);
    const size_t length = std::strlen(text) < room ? std::strlen(text) : room;
    std::memcpy(slot, text, length);
    slot[length] = '\0';
  }
}

PrintInfTbl* pinf_new_table(ExZqTbl* context) {
  PrintInfTbl* table = nullptr;
  ZqSpgetList list[] = {{&table, sizeof(PrintInfTbl)}, {nullptr, kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr || table == nullptr) return nullptr;
  std::memcpy(table->eye_catcher, kEyeCatcher, sizeof kEyeCatcher);
  table->own_handle = handle;
  table->context = context;
  table->version = kTableVersion;
  if (ExZqEnvGetLand() != 0) table->flags = static_cast<uint16_t>(table->flags | kFlagNotJapan);
  pinf_set_default_codes(table);
  pinf_set_default_texts(table);
  return table;
}

void pinf_free_table(PrintInfTbl* table) {
  if (table == nullptr) return;
  MemHandle handle = table->own_handle;
  std::memset(table->eye_catcher, 0, sizeof table->eye_catcher);
  ExZqMemSpdel(handle);
}

}  // namespace printerinfo

namespace printerinfo {

void pinf_release_table(PrintInfTbl* table) {
  if (table == nullptr) return;
  ExZqTbl* context = table->context;
  pinf_free_width_tables(table);
  pinf_free_lists(table);
  // The context must not keep settings that live in the freed block.
  if (context != nullptr && ExZqModGetVuxpara(context) == &table->vux_para) ExZqModSetVuxpara(context, nullptr);
  pinf_free_table(table);
  if (context != nullptr) ExZqModClose(context);
}

}  // namespace printerinfo
