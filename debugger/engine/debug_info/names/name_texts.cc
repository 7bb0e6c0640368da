/*
 * Builds the shown text of a name pair in two passes: the written length is computed first, quotes
 * included, then a buffer of that size is allocated and filled. Both passes must take the same
 * quoting decision, or the copy would not fit the buffer. The entry points for program nodes and
 * qualifiers only fill a pair record and pass it to the same formatter. The joined form skips
 * quoting and checking and goes to caller memory.
 */
#include "debugger/engine/debug_info/names/name_texts.h"

#include <cstring>
#include <string_view>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/entries/queries/name_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadNameRecord = 13101;

bool is_quote_trigger(uint8_t byte) {
  // strchr also finds the NUL that ends the set, so a zero byte would match without the second
  // test.
  return std::strchr(".,:;'\"() ", byte) != nullptr && byte != 0;
}

// The length of a name as written: quoted names gain two quotes and one
// per inner double quote.
uint32_t written_length(std::string_view name) {
  if (!nam_needs_quotes(name.data(), static_cast<uint32_t>(name.size()))) return static_cast<uint32_t>(name.size());
  // SAY"HI has six characters, one of them a quote: 6 + 2 + 1 = 9.
  uint32_t length = static_cast<uint32_t>(name.size()) + 2;
  for (char c : name)
    if (c == '"') ++length;
  return length;
}

// Returns the position after the last byte written, where the separator goes.
char* write_name(char* at, std::string_view name) {
  if (!nam_needs_quotes(name.data(), static_cast<uint32_t>(name.size()))) {
    std::memcpy(at, name.data(), name.size());
    return at + name.size();
  }
  *at++ = '"';
  for (char c : name) {
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  return at;
}

// The second part of a checked record ("" for form 0).
std::string_view second_part(const prg_name_pair_record* record, uint16_t form) {
  switch (form) {
    // second must not be null, as a string_view cannot be built from null; checked_form ensures
    // that for the formatter, and nam_join_names handles this form itself.
    case kNameFormSecond: return record->second;
    case kNameFormFactory: return "FACTORY";
    case kNameFormObject: return "OBJECT";
    default: return {};
  }
}

uint16_t checked_form(const prg_name_pair_record* record) {
  // 0x1100 splits into family 1 and form 1; 0x1110 fails below because bits 4-7 are not zero.
  const uint16_t family = record->kind_code >> 12;
  const uint16_t form = (record->kind_code >> 8) & 0xF;
  if ((family != kNameFamilyProgram && family != kNameFamilyClass) || (record->kind_code & 0xF0) != 0 ||
      form > kNameFormObject || record->first == nullptr || (form == kNameFormSecond && record->second == nullptr))
    svc_abort(kBadNameRecord);
  return form;
}

}  // namespace

bool nam_needs_quotes(const char* name, uint32_t length) {
  // These three count only as the whole name: "*" is quoted, "A*" is not.
  if (length == 1 && (name[0] == '*' || name[0] == '&' || name[0] == '#')) return true;
  const auto* bytes = reinterpret_cast<const uint8_t*>(name);
  for (uint32_t at = 0; at < length;) {
    // Stepping by character width keeps the second byte of a double-byte character from being
    // taken for a quote trigger.
    const uint32_t width = chr_width(bytes + at, length - at);
    if (width == 1 && is_quote_trigger(bytes[at])) return true;
    at += width;
  }
  return false;
}

counted_text* nam_format_name_record(const prg_name_pair_record* record) {
  if (record == nullptr) svc_abort(kBadNameRecord);
  const uint16_t form = checked_form(record);
  const std::string_view first = record->first;
  const std::string_view second = second_part(record, form);
  const bool quoted_second = form == kNameFormSecond;
  uint32_t length = written_length(first);
  // OUTER with IN NER gives 5 + 1 + 8 = 14, where 8 is six characters and two quotes.
  if (form != kNameFormNone) length += 1 + (quoted_second ? written_length(second) : second.size());
  if (length > 0xFFFF) return nullptr;
  auto* text = static_cast<counted_text*>(svc_alloc(length + 2u, kWorkPool, 0, 0));
  if (text == nullptr) return nullptr;
  text->length = static_cast<uint16_t>(length);
  char* at = write_name(text_bytes(text), first);
  if (form != kNameFormNone) {
    *at++ = (record->kind_code >> 12) == kNameFamilyProgram ? '.' : ':';
    if (quoted_second) {
      write_name(at, second);
    } else {
      std::memcpy(at, second.data(), second.size());
    }
  }
  return text;
}

char* nam_join_names(const prg_name_pair_record* record) {
  const uint16_t form = (record->kind_code >> 8) & 0xF;
  const std::string_view first = record->first != nullptr ? record->first : "";
  const std::string_view second =
      form == kNameFormSecond ? std::string_view(record->second != nullptr ? record->second : "")
                              : second_part(record, form > kNameFormObject ? uint16_t{kNameFormNone} : form);
  // A form above 3 adds nothing here: the first name is returned alone, where the formatter would
  // abort.
  const bool joined = form != kNameFormNone && form <= kNameFormObject;
  const size_t length = first.size() + (joined ? 1 + second.size() : 0);
  // The extra byte is the closing NUL. No statement below writes it, so the block has to arrive
  // zeroed.
  auto* out = static_cast<char*>(svc_alloc(static_cast<uint32_t>(length + 1), kCallerPool, 1, 0));
  if (out == nullptr) return nullptr;
  std::memcpy(out, first.data(), first.size());
  if (joined) {
    out[first.size()] = (record->kind_code >> 12) == kNameFamilyClass ? ':' : '.';
    std::memcpy(out + first.size() + 1, second.data(), second.size());
  }
  return out;
}

int nam_make_program_name(prg_node* program, counted_text** text) {
  *text = nullptr;
  prg_name_pair_record pair{};
  // A result of 0 means failure here, the reverse of this function's own convention.
  if (prg_name_pair(program, &pair, kWorkPool) == 0) return 100;
  if (pair.kind_code == 0) {
    // A translation-unit root has no pair of its own: it is shown by its name.
    if (program->name == nullptr || (pair.first = svc_name_to_cstr(program->name, kWorkPool)) == nullptr)
      return 100;
    pair.kind_code = kNameFamilyProgram << 12;
  }
  *text = nam_format_name_record(&pair);
  return *text == nullptr ? 100 : 0;
}

int nam_make_dnm(const prog_qual* qualifier, counted_text** text) {
  *text = nullptr;
  prg_name_pair_record record{};
  if (qry_make_name_record(qualifier, &record, kWorkPool) == 0) return 100;
  *text = nam_format_name_record(&record);
  return *text == nullptr ? 100 : 0;
}

}  // namespace debugengine
