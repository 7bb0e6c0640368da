/*
 * Looks up request parameters by name or by value for the program's entries. lookup_entry picks
 * the entry's row in a rule table and runs it through run_entry; run_lookup then refuses what the
 * program kind may not call, prepares the output fields, and chooses the item kinds. WBSUB_NAMECMN
 * searches by name and copies the value out, while WBSUB_VALUE_CMN only tells whether a value
 * occurs. Both take their input from the work area and leave WBSUB_SEARCH_FLAG and WBSUB_RESULT
 * there.
 */
#include "web/lookup/parameter_lookup.h"

#include <cstring>
#include <string>

#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/lookup/value_fill.h"
#include "web/services/charcode.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/text_routines.h"

namespace websub {
namespace {

// Bytes read from WBSUB_SEARCH_DATA at most, and also the longest value copied to GET_DATA, so
// both fields must hold at least this many.
constexpr int32_t kItemSize = 1024;

// What an entry does: its name, the program kind that may not call it,
// whether it needs the national forms, how it fills GET_DATA and the kinds
// it searches with (Shift-JIS program, Unicode program).
enum class Refusal { kNone, kUnicode, kNational };

// With by_name false only the value kinds are used, for the search item itself. Where an entry is
// refused to Unicode programs, its Unicode kinds are never reached.
struct EntryRule {
  LookupEntry entry;
  const char* name;
  bool by_name;
  Refusal refusal;
  int32_t unicode_code;
  Fill fill;
  char sjis_name_kind, sjis_value_kind;  // '\0': the default item kind
  char unicode_name_kind, unicode_value_kind;
};

constexpr EntryRule kRules[] = {
    {LookupEntry::kName, "WBSUB_NAME", true, Refusal::kUnicode, WBSUB_NAME_IN_UNICODE, Fill::kBlanks, '3', '1', 0, 0},
    {LookupEntry::kNameN, "WBSUB_NAMEN", true, Refusal::kUnicode, WBSUB_NAMEN_IN_UNICODE, Fill::kNamen, '3', '3', 0,
     0},
    {LookupEntry::kGetXX, "WBSUB_GET_VALUE_XX", true, Refusal::kNone, 0, Fill::kBlanks, '1', '1', '6', '6'},
    {LookupEntry::kGetNX, "WBSUB_GET_VALUE_NX", true, Refusal::kNational, 0, Fill::kBlanks, '3', '1', '7', '6'},
    {LookupEntry::kGetXN, "WBSUB_GET_VALUE_XN", true, Refusal::kNational, 0, Fill::kNational, '1', '3', '6', '7'},
    {LookupEntry::kGetNN, "WBSUB_GET_VALUE_NN", true, Refusal::kNational, 0, Fill::kNational, '3', '3', '7', '7'},
    {LookupEntry::kValue, "WBSUB_VALUE", false, Refusal::kUnicode, WBSUB_VALUE_IN_UNICODE, Fill::kNone, 0, 0, 0, 0},
    {LookupEntry::kCheckX, "WBSUB_CHECK_VALUE_X", false, Refusal::kNone, 0, Fill::kNone, 0, 0, 0, 0},
    {LookupEntry::kCheckN, "WBSUB_CHECK_VALUE_N", false, Refusal::kNational, 0, Fill::kNone, 0, 0, '7', '7'},
};

// The search item, as the list keeps names and values (UTF-8 for a
// national item of a Unicode program); false when it cannot be converted.
bool search_item(WBSUB_WORK_AREA* work, char kind, std::string* item) {
  int32_t length =
      WBSUB_ITEM_LENGTH(work, work->WBSUB_SEARCH_DATA, kItemSize, work->WBSUB_SEARCH_LENGTH, kind,
                        WBSUB_NAME_NEGATIVE, WBSUB_NAME_TOO_LONG);
  if (kind != '7') {
    item->assign(work->WBSUB_SEARCH_DATA, size_t(length));
    return true;
  }
  // Large enough for the longest item: 1024 bytes are 512 units, and at 3 UTF-8 bytes for each
  // that makes 1536.
  char converted[2048];
  int32_t converted_length = 0;
  // An empty item skips the conversion and searches for the empty string.
  if (length > 0 && WBSUB_CONVERT_CHARCODE(work, work->WBSUB_SEARCH_DATA, length / 2, converted, sizeof converted,
                                           &converted_length, kUcs2ToUtf8, true) != 0) {
    return false;
  }
  item->assign(converted, size_t(converted_length));
  return true;
}

// A count below one is reported but does not stop the lookup, which goes on with the first
// occurrence.
int32_t occurrence(WBSUB_WORK_AREA* work) {
  if (work->WBSUB_SEARCH_COUNT >= 1) return work->WBSUB_SEARCH_COUNT;
  report_code(work, WBSUB_COUNT_BELOW_ONE);
  return 1;
}

int32_t conversion_failure(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const char* line) {
  WBSUB_TRACE(work, line, 99);
  // Keeps the conversion's code for the caller; when WBSUB_RESULT is zero, detailed_code stays as
  // it was.
  if (work->WBSUB_RESULT != 0) area->detailed_code = work->WBSUB_RESULT;
  return -1;
}

// The value found into GET_DATA, as the value kind wants it.
int32_t return_value(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const WBSUB_KEYED_ENTRY* found, char kind) {
  const char* value = found->value;
  int32_t length = found->value_length;
  // Holds 1024 units of 2 bytes, the capacity given to the conversion. The result can therefore be
  // twice as long as GET_DATA takes, which is why the cut comes after the conversion.
  char converted[kItemSize * 2];
  if (kind == '7' && length > 0) {
    int32_t units = 0;
    if (WBSUB_CONVERT_CHARCODE(work, value, length, converted, kItemSize, &units, kUtf8ToUcs2, true) != 0) {
      return conversion_failure(work, area, "WBSUB_NAMECMN error end");
    }
    value = converted;
    length = units * 2;
  }
  if (length > kItemSize) {
    length = kItemSize;
    report_code(work, WBSUB_ICONV_CUT);
  }
  // The length is in bytes for every kind and is that of the cut value. Bytes of GET_DATA behind
  // the value keep the fill that run_lookup put there.
  work->WBSUB_GET_LENGTH = length;
  std::memcpy(work->GET_DATA, value, size_t(length));
  return 0;
}

int32_t WBSUB_NAMECMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char name_kind, char value_kind) {
  WBSUB_TRACE(work, "WBSUB_NAMECMN start", 99);
  int32_t n = occurrence(work);
  std::string name;
  if (!search_item(work, name_kind, &name)) return conversion_failure(work, area, "WBSUB_NAMECMN error end");
  WBSUB_TRACE(work, ("Search data is \"" + name + "\"").c_str(), 3);
  // A name that is not found is no error: the flag stays '0', the length 0, GET_DATA keeps its
  // fill and the result is 0.
  if (WBSUB_KEYED_ENTRY* found =
          keyed_list_find_key(area->WBSUB_PARAMETERS, name.data(), static_cast<int32_t>(name.size()), n)) {
    work->WBSUB_SEARCH_FLAG = '1';
    WBSUB_TRACE(work, "Search data was found.", 3);
    if (return_value(work, area, found, value_kind) != 0) return -1;
  }
  // Has to come before the return, because lookup_entry clears detailed_code after a result of 0
  // and a warning would be lost with it.
  work->WBSUB_RESULT = area->detailed_code;
  WBSUB_TRACE(work, "WBSUB_NAMECMN end", 99);
  return 0;
}

int32_t WBSUB_VALUE_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind) {
  WBSUB_TRACE(work, "WBSUB_VALUE_CMN start", 99);
  int32_t n = occurrence(work);
  // Set before the conversion as well, since conversion_failure copies a nonzero WBSUB_RESULT back
  // to detailed_code.
  work->WBSUB_RESULT = area->detailed_code;
  std::string value;
  if (!search_item(work, kind, &value)) return conversion_failure(work, area, "WBSUB_VALUE_CMN error end");
  if (keyed_list_find_value(area->WBSUB_PARAMETERS, value.data(), static_cast<int32_t>(value.size()), n)) {
    work->WBSUB_SEARCH_FLAG = '1';
    WBSUB_TRACE(work, "Searched data was found.", 3);
  }
  work->WBSUB_RESULT = area->detailed_code;
  WBSUB_TRACE(work, "WBSUB_VALUE_CMN end", 99);
  return 0;
}

int32_t run_lookup(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const EntryRule& rule) {
  // The value checks return no value and leave WBSUB_GET_LENGTH as the program set it.
  if (rule.by_name) work->WBSUB_GET_LENGTH = 0;
  // Cleared before the refusals, so a failing call does not show the '1' of an earlier one.
  work->WBSUB_SEARCH_FLAG = '0';
  const bool unicode = area->runtime_code_kind == 1;
  if (rule.refusal == Refusal::kUnicode && unicode) return entry_failure(work, area, rule.unicode_code);
  if (rule.refusal == Refusal::kNational) {
    if (!unicode && area->product_kind == '1') return entry_failure(work, area, WBSUB_NATIONAL_NOT_IN_PRODUCT);
    // The national space is fetched when it is first needed. This must precede fill_value_field,
    // which writes it to GET_DATA.
    if (unicode && area->national_space == 0 && WBSUB_GET_NATIONAL_SPACE(work) != 0) {
      area->detailed_code = WBSUB_RUNTIME_INFO_MISSING;
      return -1;
    }
  }
  // Runs before the list is checked, so GET_DATA is already filled when the request has no
  // parameters; a refused entry leaves it untouched.
  fill_value_field(work, area, rule.fill, work->GET_DATA, sizeof work->GET_DATA);
  if (keyed_list_has_entries(area->WBSUB_PARAMETERS) == WBSUB_LIST_NO_LIST) {
    return entry_failure(work, area, WBSUB_NO_PARAMETERS);
  }
  char name_kind = unicode ? rule.unicode_name_kind : rule.sjis_name_kind;
  char value_kind = unicode ? rule.unicode_value_kind : rule.sjis_value_kind;
  if (name_kind == 0) name_kind = area->default_item_kind;
  if (value_kind == 0) value_kind = area->default_item_kind;
  int32_t result = rule.by_name ? WBSUB_NAMECMN(work, area, name_kind, value_kind)
                                : WBSUB_VALUE_CMN(work, area, value_kind);
  return result != 0 ? -1 : 0;
}

}  // namespace

// An entry without a row in kRules gives -1 without going through run_entry.
int32_t lookup_entry(WBSUB_WORK_AREA* work, LookupEntry entry) {
  for (const EntryRule& rule : kRules) {
    if (rule.entry != entry) continue;
    // Warnings (2050, 2051, 4006, 4008) stay in WBSUB_RESULT with result 0.
    return run_entry(work, rule.name, [&rule](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
      int32_t result = run_lookup(w, area, rule);
      // After a failure the code is kept in detailed_code.
      if (result == 0) area->detailed_code = 0;
      return result;
    });
  }
  return -1;
}

}  // namespace websub
