/*
 * Registers, deletes and clears the names and values that replace a template's keywords, held in a
 * keyed list or a repeat table of the request's internal area. An entry runs inside run_entry,
 * chooses the kind character of its items, has them measured and, in a Unicode program, brought
 * into the code of the output body, and only then touches the store. Names must take the same path
 * when set and when deleted, or they would not compare equal. Results travel in detailed_code,
 * which can also carry a warning past a successful registration.
 */
#include "web/templates/conversion_data.h"

#include <cstring>
#include <string>
#include <string_view>

#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/services/charcode.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/text_routines.h"
#include "web/templates/html_escape.h"
#include "web/templates/repeat_table.h"

namespace websub {
namespace {

constexpr int32_t kNameSize = 30;
constexpr int32_t kValueSize = 1024;
// Counted in characters: WBSUB_SET_CNV_CMN doubles it to 2048 bytes when the value is stored as
// UCS-2.
constexpr int32_t kEscapedCapacity = 1024;
// Room for a name or value converted between UTF-8 and UCS-2.
constexpr size_t kNameRoom = size_t(kNameSize) * 2;
constexpr size_t kValueRoom = size_t(kValueSize) * 2;

bool unicode_program(const WBSUB_INTERNAL_AREA* area) { return area->runtime_code_kind == 1; }

// True when stored text takes two bytes a character. Escaping and tracing must ask this, because a
// string_view of the store tells only its bytes.
bool stored_as_ucs2(const WBSUB_INTERNAL_AREA* area) { return unicode_program(area) && area->output_code == '7'; }

// Two bytes are looked at because one zero byte can be half of a UCS-2 character: U+0100 is 00 01
// in little-endian order and is not an empty field.
bool two_zero_bytes(const char* field) { return field[0] == 0 && field[1] == 0; }

// Moves a nonzero WBSUB_RESULT into detailed_code, from which the set entries take their final
// result. A zero leaves an earlier code standing; the caller gets -1 either way.
int32_t take_conversion_code(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (work->WBSUB_RESULT != 0) area->detailed_code = work->WBSUB_RESULT;
  return -1;
}

// An item of kind `kind` in the stored form: a Unicode program's UTF-8 item
// becomes UCS-2 under a UCS-2 body, its UCS-2 item UTF-8 under a UTF-8 body.
// `out` views the field itself, or `room` (max_units * 2 bytes) when the
// item had to be converted.
int32_t stored_form(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, const char* data, int32_t length,
                    int32_t max_units, const char* field, char* room, std::string_view* out) {
  *out = std::string_view(data, size_t(length));
  // Items of other programs and empty items are stored as they are; `out` already views the field.
  if (!unicode_program(area) || length == 0) return 0;
  char* converted = room;
  int32_t units = 0;
  // Only a mismatch between item and body converts: '6' under a '7' body, or '7' under a '6' body.
  // The first case gets its result length in UCS-2 units, so 10 units make a view of 20 bytes.
  if (kind == '6' && area->output_code == '7') {
    WBSUB_TRACE(work, (std::string(field) + " is converted into UCS2L from UTF8").c_str(), 99);
    if (WBSUB_CONVERT_CHARCODE(work, data, length, converted, max_units, &units, kUtf8ToUcs2, true) != 0) {
      return take_conversion_code(work, area);
    }
    *out = std::string_view(converted, size_t(units) * 2);
  } else if (kind == '7' && area->output_code == '6') {
    WBSUB_TRACE(work, (std::string(field) + " is converted into UTF8 from UCS2L").c_str(), 99);
    // The input is counted in UCS-2 units and the output in bytes: a name of 10 characters is 20
    // bytes, goes in as 10 units, and may fill the 60 bytes of the name's room.
    if (WBSUB_CONVERT_CHARCODE(work, data, length / 2, converted, max_units * 2, &units, kUcs2ToUtf8, true) != 0) {
      return take_conversion_code(work, area);
    }
    *out = std::string_view(converted, size_t(units));
  }
  return 0;
}

// A stored text as the trace shows it (UTF-8), empty when it cannot be had.
std::string traced_text(WBSUB_WORK_AREA* work, const WBSUB_INTERNAL_AREA* area, std::string_view text) {
  if (!stored_as_ucs2(area) || text.empty()) return std::string(text);
  // Room enough for any text: a UCS-2 unit needs at most 3 bytes in UTF-8 and gets 4 here. Ten
  // units are 20 bytes, so 40 are set aside and at most 30 used.
  std::string converted(text.size() * 2, '\0');
  int32_t length = 0;
  if (WBSUB_CONVERT_CHARCODE(work, text.data(), int32_t(text.size() / 2), converted.data(),
                             int32_t(converted.size()), &length, kUcs2ToUtf8, false) != 0) {
    // A name that cannot be converted is traced as empty; tracing does not fail the entry.
    return "";
  }
  converted.resize(size_t(length));
  return converted;
}

// The activity test comes first, so that no conversion is done for a line nobody wants. The prefix
// brings the opening quote and the closing one is added here.
void trace_item(WBSUB_WORK_AREA* work, const WBSUB_INTERNAL_AREA* area, const char* prefix, std::string_view text) {
  if (!WBSUB_TRACE_ACTIVE(work, 3)) return;
  WBSUB_TRACE(work, (prefix + traced_text(work, area, text) + "\"").c_str(), 3);
}

// A registered value may hold request data, which the trace log never
// holds: only its length is traced.
void trace_value_length(WBSUB_WORK_AREA* work, std::string_view value) {
  if (!WBSUB_TRACE_ACTIVE(work, 3)) return;
  WBSUB_TRACE(work, ("Value of conversion data is (" + std::to_string(value.size()) + " bytes)").c_str(), 3);
}

// Reports the code and puts it over whatever warning detailed_code held. It always returns -1, so
// a caller can return the call itself.
int32_t fail(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, int32_t code) {
  report_code(work, code);
  area->detailed_code = code;
  return -1;
}

// Conversion data by the registration mode.
int32_t register_conversion(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view name,
                            std::string_view value, int32_t mode_severity) {
  // A reference to the area's own pointer, so a list created below belongs to the area and
  // outlives this call.
  WBSUB_KEYED_LIST*& table = area->WBSUB_CNV_TABLE;
  const char mode = work->WBSUB_CNV_MODE;
  bool replace_first = false;
  // NUL registers a name whether or not it exists, '1' needs an existing name and '2' a new one.
  // With "A" stored, mode '1' replaces its value and mode '2' is refused; with nothing stored it
  // is the other way round.
  if (mode == '\0' || mode == '1') {
    WBSUB_TRACE(work, mode == '\0' ? "Conversion mode is ADDREP" : "Conversion mode is REPLACE", mode_severity);
    replace_first = true;
  } else if (mode == '2') {
    WBSUB_TRACE(work, "Conversion mode is ADD", mode_severity);
  }
  const int32_t name_length = int32_t(name.size());
  const bool exists = table && keyed_list_find_key(table, name.data(), name_length, 1) != nullptr;
  // Both refusals come before the first change, so a refused call leaves the store as it was.
  if (mode == '1' && !exists) return fail(work, area, WBSUB_REPLACE_UNKNOWN_NAME);
  if (mode == '2' && exists) return fail(work, area, WBSUB_ADD_EXISTING_NAME);
  // Replacing means deleting the old entry and appending the new one, since the append itself does
  // not look for the name here.
  if (replace_first && exists && keyed_list_delete_key(table, name.data(), name_length, 1) != 0) {
    return fail(work, area, WBSUB_REGISTER_DELETE_FAILED);
  }
  // The list is made only when there is something to put in it. A null table therefore means no
  // conversion data, which the delete entries rely on.
  if (table == nullptr && (table = keyed_list_create()) == nullptr) return fail(work, area, WBSUB_STORE_FAILED);
  if (keyed_list_append(table, name.data(), name_length, value.data(), int32_t(value.size())) != 0) {
    return fail(work, area, WBSUB_STORE_FAILED);
  }
  return 0;
}

// WBSUB_CNV_MODE plays no part here: a name that is already present gains a further value instead
// of being replaced or refused.
int32_t register_repeat(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view name,
                        std::string_view value) {
  if (area->WBSUB_REPEAT_TABLE == nullptr && (area->WBSUB_REPEAT_TABLE = repeat_table_create()) == nullptr) {
    return fail(work, area, WBSUB_STORE_FAILED);
  }
  if (repeat_table_add(static_cast<RepeatTable*>(area->WBSUB_REPEAT_TABLE), name, value) != 0) {
    return fail(work, area, WBSUB_STORE_FAILED);
  }
  return 0;
}

// The name of WBSUB_CNV_NAME in the stored form (viewing the field or
// `room`, kNameRoom bytes); -1 with the code set.
int32_t stored_name(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, int32_t negative, int32_t too_long,
                    char* room, std::string_view* name) {
  // The caller passes its own codes for a negative and an overlong length, so that set and delete
  // entries report the same mistake under different numbers.
  int32_t length = WBSUB_ITEM_LENGTH(work, work->WBSUB_CNV_NAME, kNameSize, work->WBSUB_CNV_NAME_LENGTH, kind,
                                     negative, too_long);
  if (length == 0 || two_zero_bytes(work->WBSUB_CNV_NAME)) return fail(work, area, WBSUB_CNV_NO_NAME);
  return stored_form(work, area, kind, work->WBSUB_CNV_NAME, length, kNameSize, "WBSUB_CNV_NAME", room, name);
}

// Common path of the newer set entries: name and value are brought into the stored form, the value
// is escaped if asked, and both go into the chosen store. `name` and `value` are only views, of
// the work area's fields or of this frame's buffers, so they must not be kept after the call.
int32_t WBSUB_SET_CNV_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char name_kind, char value_kind,
                          Store store) {
  // Reset at the start, so a call that fails early or replaces nothing does not show the flag of
  // the call before it.
  work->WBSUB_CNV_ESCAPED = '0';
  // One question for the call's lines: a request's trace settings stay.
  const bool tracing = WBSUB_TRACE_ACTIVE(work, 3);
  if (tracing) WBSUB_TRACE(work, "WBSUB_SET_CNV_CMN start", 99);
  char name_room[kNameRoom], value_room[kValueRoom];
  std::string_view name, value;
  if (stored_name(work, area, name_kind, WBSUB_CNV_NAME_NEGATIVE, WBSUB_CNV_NAME_TOO_LONG, name_room, &name) != 0) {
    return -1;
  }
  int32_t length = WBSUB_ITEM_LENGTH(work, work->WBSUB_CNV_VALUE, kValueSize, work->WBSUB_CNV_VALUE_LENGTH,
                                     value_kind, WBSUB_CNV_VALUE_NEGATIVE, WBSUB_CNV_VALUE_TOO_LONG);
  // Only conversion data refuses a value that begins with two zero bytes; repeat data accepts it.
  if (store == Store::kConversion && two_zero_bytes(work->WBSUB_CNV_VALUE)) {
    return fail(work, area, WBSUB_CNV_NO_VALUE);
  }
  if (stored_form(work, area, value_kind, work->WBSUB_CNV_VALUE, length, kValueSize, "WBSUB_CNV_VALUE", value_room,
                  &value) != 0) {
    return -1;
  }
  std::string escaped;
  if (work->WBSUB_CNV_ESCAPE == '1') {
    // National values too: a national text can hold the five characters.
    const bool ucs2 = stored_as_ucs2(area);
    bool replaced = false;
    // Escaping follows the conversion, so the character width it is told is that of the stored
    // text. The limit applies to the escaped text, which is longer than the value: "<" becomes
    // several characters.
    const bool fits = WBSUB_ESCAPE_HTML(value, ucs2, ucs2 ? kEscapedCapacity * 2 : kEscapedCapacity, &escaped,
                                        &replaced);
    if (replaced) work->WBSUB_CNV_ESCAPED = '1';
    // The view moves to `escaped`, which is declared outside this block because the registration
    // below still reads it.
    value = escaped;
    // A value that outgrew the capacity is reported, and the registration still goes on.
    if (!fits) report_code(work, WBSUB_ICONV_CUT);
  }
  if (tracing) {
    trace_item(work, area, "Name of conversion data is \"", name);
    trace_value_length(work, value);
  }
  // A code already present here is a warning from measuring the items, and the registration goes
  // ahead all the same. On success the warning is put back, so the data is stored and the call
  // still returns -1; a failed registration keeps its own code.
  const int32_t warning = area->detailed_code;
  int32_t result = store == Store::kConversion ? register_conversion(work, area, name, value, 99)
                                               : register_repeat(work, area, name, value);
  if (result == 0 && warning != 0) area->detailed_code = warning;
  work->WBSUB_RESULT = area->detailed_code;
  if (tracing) WBSUB_TRACE(work, area->detailed_code ? "WBSUB_SET_CNV_CMN error end" : "WBSUB_SET_CNV_CMN end", 99);
  return area->detailed_code != 0 ? -1 : 0;
}

// Removes an emptied store.
void destroy_if_empty(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, Store store) {
  // Called after a successful delete. Dropping an emptied store brings its pointer back to null,
  // the state from before the first registration, so a further delete is answered as not found
  // without a search.
  bool empty = store == Store::kConversion
                   ? keyed_list_has_entries(area->WBSUB_CNV_TABLE) == 0
                   : !repeat_table_has_names(static_cast<RepeatTable*>(area->WBSUB_REPEAT_TABLE));
  if (!empty) return;
  WBSUB_TRACE(work, "Conversion PBlock is destroied", 99);
  if (store == Store::kConversion) {
    keyed_list_destroy(area->WBSUB_CNV_TABLE);
    area->WBSUB_CNV_TABLE = nullptr;
  } else {
    release_repeat_table(area);
  }
}

int32_t WBSUB_DEL_CNV_CMN(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char name_kind, Store store) {
  WBSUB_TRACE(work, "WBSUB_DEL_CNV_CMN start", 99);
  // Cleared first, because a nonzero detailed_code after the delete is taken as a code left by
  // reading the name.
  area->detailed_code = 0;
  work->WBSUB_RESULT = 0;
  const bool absent = store == Store::kConversion ? area->WBSUB_CNV_TABLE == nullptr
                                                  : area->WBSUB_REPEAT_TABLE == nullptr;
  if (absent) return fail(work, area, WBSUB_DELETE_NOT_FOUND);
  char name_room[kNameRoom];
  std::string_view name;
  // The name goes through the same conversion as at registration, so its bytes match the stored
  // key whatever code the program passed it in.
  if (stored_name(work, area, name_kind, WBSUB_DELETE_NAME_NEGATIVE, WBSUB_DELETE_NAME_TOO_LONG, name_room, &name) !=
      0) {
    return -1;
  }
  trace_item(work, area, "Name of conversion data is \"", name);
  int32_t deleted = store == Store::kConversion
                        ? keyed_list_delete_key(area->WBSUB_CNV_TABLE, name.data(), int32_t(name.size()), 1)
                        : repeat_table_delete(static_cast<RepeatTable*>(area->WBSUB_REPEAT_TABLE), name);
  // The stores answer 1 for an unknown name and another nonzero value for a failure; each is
  // reported under its own code.
  if (deleted == 1) return fail(work, area, WBSUB_DELETE_NOT_FOUND);
  if (deleted != 0) return fail(work, area, WBSUB_DELETE_FAILED);
  // The entry is already deleted here, yet a warning from reading its name still makes the call
  // return -1.
  if (area->detailed_code != 0) return -1;
  destroy_if_empty(work, area, store);
  WBSUB_TRACE(work, "WBSUB_DEL_CNV_CMN end", 99);
  return 0;
}

// The national space a Unicode program's entry needs, or -1 with 1501.
int32_t need_national_space(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  // A space already known to the area spares the call, so the runtime is asked only while
  // national_space is 0.
  if (area->national_space != 0 || WBSUB_GET_NATIONAL_SPACE(work) == 0) return 0;
  area->detailed_code = WBSUB_RUNTIME_INFO_MISSING;
  return -1;
}

// The refusals before a national (or a Unicode program's) entry.
int32_t entry_refusals(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, bool national) {
  // Outside Unicode, only a national entry can be refused, when the product kind is not '2'. A
  // Unicode program needs the national space for a national item or for a body that is not UTF-8;
  // UTF-8 items under a '6' body pass without it.
  if (!unicode_program(area)) {
    if (national && area->product_kind != '2') return entry_failure(work, area, WBSUB_NATIONAL_NOT_IN_PRODUCT);
    return 0;
  }
  if (national || area->output_code != '6') return need_national_space(work, area);
  return 0;
}

}  // namespace

int32_t set_data_entry(WBSUB_WORK_AREA* work, const char* name, Store store, Kinds kinds) {
  return run_entry(work, name, [store, kinds](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    // The first letter of the kind stands for the name and the second for the value. kNX thus
    // gives '7' and '6' in a Unicode program, and '3' and '1' in another.
    const bool national_name = kinds == Kinds::kNX || kinds == Kinds::kNN;
    const bool national_value = kinds == Kinds::kXN || kinds == Kinds::kNN;
    if (entry_refusals(w, area, national_name || national_value) != 0) return -1;
    const bool unicode = unicode_program(area);
    const char x = unicode ? '6' : '1', n = unicode ? '7' : '3';
    return WBSUB_SET_CNV_CMN(w, area, national_name ? n : x, national_value ? n : x, store);
  });
}

int32_t delete_data_entry(WBSUB_WORK_AREA* work, const char* name, Store store, bool national) {
  return run_entry(work, name, [store, national](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    // The refusals run before any item is read, so a refused delete leaves the store untouched.
    if (entry_refusals(w, area, national) != 0) return -1;
    const char kind = !unicode_program(area) ? area->default_item_kind : national ? '7' : '6';
    return WBSUB_DEL_CNV_CMN(w, area, kind, store);
  });
}

// Leaves the pointer of the chosen store null and the other store alone; the next registration
// makes a new one. Clearing asks for no name, so none of the refusals of the other entries apply.
int32_t clear_data_entry(WBSUB_WORK_AREA* work, const char* name, Store store) {
  return run_entry(work, name, [store](WBSUB_WORK_AREA*, WBSUB_INTERNAL_AREA* area) -> int32_t {
    if (store == Store::kRepeat) {
      release_repeat_table(area);
    } else {
      keyed_list_destroy(area->WBSUB_CNV_TABLE);
      area->WBSUB_CNV_TABLE = nullptr;
    }
    return 0;
  });
}

int32_t older_set_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_CNV_SET", [](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    // Refused in Unicode programs: this entry stores the fields' bytes unconverted, so they might
    // not be in the code of the body.
    if (unicode_program(area)) return entry_failure(w, area, WBSUB_OLDER_SET_IN_UNICODE);
    const char kind = area->default_item_kind;
    int32_t name_length = WBSUB_ITEM_LENGTH(w, w->WBSUB_CNV_NAME, kNameSize, w->WBSUB_CNV_NAME_LENGTH, kind,
                                            WBSUB_CNV_NAME_NEGATIVE, WBSUB_CNV_NAME_TOO_LONG);
    int32_t value_length = WBSUB_ITEM_LENGTH(w, w->WBSUB_CNV_VALUE, kValueSize, w->WBSUB_CNV_VALUE_LENGTH, kind,
                                             WBSUB_CNV_VALUE_NEGATIVE, WBSUB_CNV_VALUE_TOO_LONG);
    // One leading zero byte already counts as empty here, unlike in the newer entries, since the
    // items cannot be UCS-2 text of a Unicode program.
    if (name_length == 0 || w->WBSUB_CNV_NAME[0] == 0) return fail(w, area, WBSUB_CNV_NO_NAME);
    if (w->WBSUB_CNV_VALUE[0] == 0) return fail(w, area, WBSUB_CNV_NO_VALUE);
    const std::string_view name(w->WBSUB_CNV_NAME, size_t(name_length)), value(w->WBSUB_CNV_VALUE, size_t(value_length));
    trace_item(w, area, "Name of conversion data is \"", name);
    trace_value_length(w, value);
    const int32_t warning = area->detailed_code;
    // The same mode rules as the newer entry, but with the mode traced at severity 3 instead of
    // 99. Neither escaping nor the escape flag is touched.
    if (register_conversion(w, area, name, value, 3) != 0) return -1;
    // The value is registered by now; a warning from measuring the items is kept and turns the
    // result into -1.
    area->detailed_code = warning;
    return warning != 0 ? -1 : 0;
  });
}

int32_t older_delete_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_CNV_DEL", [](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) -> int32_t {
    if (unicode_program(area)) return entry_failure(w, area, WBSUB_OLDER_DELETE_IN_UNICODE);
    // Tested before the name is read, so without any conversion data the answer is not found even
    // for an empty name.
    if (area->WBSUB_CNV_TABLE == nullptr) return fail(w, area, WBSUB_DELETE_NOT_FOUND);
    int32_t length = WBSUB_ITEM_LENGTH(w, w->WBSUB_CNV_NAME, kNameSize, w->WBSUB_CNV_NAME_LENGTH,
                                       area->default_item_kind, WBSUB_DELETE_NAME_NEGATIVE,
                                       WBSUB_DELETE_NAME_TOO_LONG);
    if (length == 0 || w->WBSUB_CNV_NAME[0] == 0) return fail(w, area, WBSUB_OLDER_DELETE_NO_NAME);
    const std::string_view name(w->WBSUB_CNV_NAME, size_t(length));
    trace_item(w, area, "Name of conversion data is \"", name);
    // Searches with the field's bytes as given, which is how older_set_entry stored them.
    int32_t deleted = keyed_list_delete_key(area->WBSUB_CNV_TABLE, name.data(), length, 1);
    if (deleted == 1) return fail(w, area, WBSUB_DELETE_NOT_FOUND);
    if (deleted != 0) return fail(w, area, WBSUB_DELETE_FAILED);
    if (area->detailed_code != 0) return -1;
    // Reached only without a warning, as in WBSUB_DEL_CNV_CMN; otherwise an emptied list stays
    // until a later delete or clear.
    destroy_if_empty(w, area, Store::kConversion);
    return 0;
  });
}

}  // namespace websub
