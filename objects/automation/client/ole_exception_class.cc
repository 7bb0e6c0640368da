// QTR9OEXP: the predefined class *OLE-EXCEPTION, a failed COM call's result
// and the exception information its member reported, read and written by
// GET- and SET- properties; *OLE makes one for every COM error (code 8).
#include <cstring>

#include "objects/automation/automation.h"
#include "objects/automation/client/class_request.h"
#include "objects/automation/client/ole_objects.h"
#include "objects/automation/client/variant_items.h"
#include "objects/automation/ole_exception_data.h"
#include "platform/com/system_texts.h"
#include "platform/os/codepages/code_page.h"

namespace automation {

using namespace platform::com;

namespace {

// Frees the three strings and nulls the fields, so that running it again on the same data finds no
// stale pointers.
void free_strings(OLE_EXCEPTION_DATA* data) {
  for (Bstr* text : {&data->source, &data->description, &data->help_file}) {
    bstr_free(*text);
    *text = nullptr;
  }
}

// The object owns its strings whatever its error type: SET- may give a
// plain result's object strings too, and they are freed with it.
void release_exception(void* const* pair) {
  if (is_factory_object(pair)) return;
  free_strings(reinterpret_cast<OLE_EXCEPTION_DATA*>(static_cast<char*>(pair[1]) + OBJECT_DATA_HEAD));
}

// Must not be called while the static in ole_exception_class() is being built, since it enters
// that function again.
CLASS_BLOCK* exception_factory() { return ole_exception_class().fai(); }

// Links the class once per process; the flag is set after linking and cleared again at process
// end.
void make_ready(PCB* pcb) {
  if (pcb->com_flags & PCB_COM_OLE_EXCEPTION_CLASS_READY) return;
  pcb->services_used |= PCB_USED_COM;
  ole_exception_class().link();
  pcb->com_flags |= PCB_COM_OLE_EXCEPTION_CLASS_READY;
}

// Makes an object of error type '0', the type kept for a member's exception and for objects a
// program makes with NEW; from_result changes it to '1' for a plain COM result. `made` may be used
// only after kDone.
Creation new_exception(PCB* pcb, OBJECT_REFERENCE* made) {
  make_ready(pcb);
  Creation creation = create_object(pcb, ole_exception_class(), made);
  if (creation == Creation::kDone) data_of<OLE_EXCEPTION_DATA>(made->header)->error_type = '0';
  return creation;
}

enum class Fit { kNone, kWord, kHalfWord, kText, kOther };

// Sorts an item by what it can hold. Only signed native binary without decimal places counts as a
// number: 9 digits make a word, 4 digits a half-word. A 9-digit item with scale 2 is kOther and is
// refused by every property.
Fit fit_of(const ITEM_ATTRIBUTE& item) {
  bool binary = item.code == ITEM_CODE_NATIVE_BINARY && item.sign_flags == ITEM_SIGNED && item.scale == 0;
  if (binary && item.digits == 9) return Fit::kWord;
  if (binary && item.digits == 4) return Fit::kHalfWord;
  if (item.code == ITEM_CODE_ALPHANUMERIC || item.code == ITEM_CODE_NATIONAL) return Fit::kText;
  return Fit::kOther;
}

enum class Field { kCode, kDescription, kSource, kHelpFile, kHelpContext, kResult, kErrorType, kDescriptionLength,
                   kSourceLength, kHelpFileLength, kResultText };
enum class Form { kHalfWord, kWord, kText, kCharacter, kLength };

// One row of the table behind GET- and SET-. `form` decides which items are accepted, and
// `settable` is false for values that are derived or fixed when the object is made.
struct Property {
  const char* name;
  Field field;
  Form form;
  bool settable;
};
constexpr Property kProperties[] = {
    {"WCODE", Field::kCode, Form::kHalfWord, true},
    {"DESCRIPTION", Field::kDescription, Form::kText, true},
    {"SOURCE", Field::kSource, Form::kText, true},
    {"HELPFILE", Field::kHelpFile, Form::kText, true},
    {"HELPCONTEXT", Field::kHelpContext, Form::kWord, true},
    {"SCODE", Field::kResult, Form::kWord, true},
    {"ERROR-TYPE", Field::kErrorType, Form::kCharacter, false},
    {"DESCRIPTION-LENGTH", Field::kDescriptionLength, Form::kLength, false},
    {"SOURCE-LENGTH", Field::kSourceLength, Form::kLength, false},
    {"HELPFILE-LENGTH", Field::kHelpFileLength, Form::kLength, false},
    {"SCODE-TEXT", Field::kResultText, Form::kText, false},
};

// Numbers may also travel as raw bytes in a text item of exactly their width: SCODE accepts a
// signed 9-digit binary item or 4 bytes of text, but not 5. put_number and get_number rely on this
// check, as they do not look at the item's length.
bool fits(const Property& property, const ITEM_ATTRIBUTE& item) {
  Fit fit = fit_of(item);
  switch (property.form) {
    case Form::kHalfWord: return fit == Fit::kHalfWord || (fit == Fit::kText && item.length == 2);
    case Form::kWord: return fit == Fit::kWord || (fit == Fit::kText && item.length == 4);
    case Form::kText: return fit == Fit::kText;
    case Form::kCharacter: return item.code == ITEM_CODE_ALPHANUMERIC && item.length == 1;
    case Form::kLength: return fit == Fit::kWord;
  }
  return false;
}

// One method call on the class or on an exception object. run finds the property, checks the items
// and then calls get, set or make_new, which count on those checks and do not repeat them.
class ExceptionRequest : public ClassRequest {
 public:
  using ClassRequest::ClassRequest;
  int32_t run(int32_t code);

 private:
  int32_t make_new();
  int32_t get(const Property& property, OLE_EXCEPTION_DATA& data);
  int32_t set(const Property& property, OLE_EXCEPTION_DATA& data);
  // A length property shares the string it measures. Every other field falls to the description,
  // so only text and length properties may be passed here.
  Bstr* string_of(Field field, OLE_EXCEPTION_DATA& data) {
    switch (field) {
      case Field::kSource: case Field::kSourceLength: return &data.source;
      case Field::kHelpFile: case Field::kHelpFileLength: return &data.help_file;
      default: return &data.description;
    }
  }
};

// A number into an item: machine order for binary and national items, the
// most significant byte first for alphanumeric ones.
void put_number(const ITEM_ATTRIBUTE& item, void* data, uint32_t value, uint32_t width) {
  auto* bytes = static_cast<uint8_t*>(data);
  if (item.code == ITEM_CODE_ALPHANUMERIC) {
    // With width 4, 0x80020009 is stored as the bytes 80 02 00 09.
    for (uint32_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  } else {
    std::memcpy(bytes, &value, width);
  }
}

// The reverse of put_number. Starting from zero matters for width 2, where memcpy fills just two
// of the four bytes.
uint32_t get_number(const ITEM_ATTRIBUTE& item, const void* data, uint32_t width) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t value = 0;
  if (item.code == ITEM_CODE_ALPHANUMERIC) {
    for (uint32_t i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  } else {
    std::memcpy(&value, bytes, width);
  }
  return value;
}

int32_t ExceptionRequest::get(const Property& property, OLE_EXCEPTION_DATA& data) {
  // run lets a GET- through only without arguments, so count() is 0 here and the returning item is
  // the first attribute and the first parameter.
  const ITEM_ATTRIBUTE& item = *attribute(count());
  void* target = parameter(count());
  bool national = item.code == ITEM_CODE_NATIONAL;
  switch (property.field) {
    case Field::kCode: put_number(item, target, data.code, 2); break;
    case Field::kHelpContext: put_number(item, target, data.help_context, 4); break;
    case Field::kResult: put_number(item, target, data.result, 4); break;
    case Field::kErrorType: *static_cast<char*>(target) = data.error_type; break;
    case Field::kDescription:
    case Field::kSource:
    case Field::kHelpFile: {
      Bstr text = *string_of(property.field, data);
      // A string that was never set reads as empty text and fills the item with spaces; this needs
      // bstr_length to give 0 for null.
      utf16_to_item(std::u16string_view(text != nullptr ? text : u"", bstr_length(text)), national, mode(),
                    static_cast<uint8_t*>(target), item.length);
      break;
    }
    case Field::kDescriptionLength:
    case Field::kSourceLength:
    case Field::kHelpFileLength: {
      Bstr text = *string_of(property.field, data);
      uint32_t bytes = 0;
      if (text != nullptr) {
        // Counts bytes of the text in the ANSI code page, not UTF-16 units, so a double-byte
        // character counts as 2. A character the code page lacks becomes "_" and counts as 1. A
        // null string gives 0.
        bytes = static_cast<uint32_t>(
            platform::os::utf16_to_ansi_with_default(std::u16string_view(text, bstr_length(text)), '_').size());
      }
      std::memcpy(target, &bytes, sizeof bytes);
      break;
    }
    case Field::kResultText: {
      TextLanguage language = pcb()->product_kind == 2 ? TextLanguage::kJapanese : TextLanguage::kEnglish;
      std::u16string wide;
      // A result the system has no text for, or a text that cannot be converted, leaves `wide`
      // empty, and the item is filled with spaces.
      if (auto text = system_text(data.result, language)) wide = platform::os::utf8_to_utf16(*text).value_or(u"");
      utf16_to_item(wide, national, mode(), static_cast<uint8_t*>(target), item.length);
      break;
    }
  }
  return kConverted;
}

// Only settable properties get here, so the default case sees just the description, source and
// help file. The error type is not touched: setting SCODE does not turn one kind of error into the
// other.
int32_t ExceptionRequest::set(const Property& property, OLE_EXCEPTION_DATA& data) {
  const ITEM_ATTRIBUTE& item = *attribute(0);
  const void* source = parameter(0);
  switch (property.field) {
    case Field::kCode: data.code = static_cast<uint16_t>(get_number(item, source, 2)); break;
    case Field::kHelpContext: data.help_context = get_number(item, source, 4); break;
    case Field::kResult: data.result = get_number(item, source, 4); break;
    default: {
      Bstr* field = string_of(property.field, data);
      // The old string is freed and the field nulled before the new one is made, so a failed
      // allocation leaves the object without a string and not with a freed one.
      bstr_free(*field);
      *field = nullptr;
      bool national = item.code == ITEM_CODE_NATIONAL;
      std::string_view text(static_cast<const char*>(source), item.length);
      text = without_trailing_spaces(text, national, mode());
      std::u16string wide;
      // Text that cannot be converted is no error here: the property becomes an empty string, as
      // it does for an item of spaces alone.
      if (!program_text_to_utf16(text, national, mode(), wide)) wide.clear();
      // Made up to the first zero character, as a string ended by it.
      wide = std::u16string(wide.c_str());
      *field = bstr_allocate(wide);
      if (*field == nullptr) return fail(ErrorKind::kNoStorage);
    }
  }
  return kConverted;
}

int32_t ExceptionRequest::make_new() {
  // Without a returning item nobody could hold the object, so none is made and the call succeeds.
  if (!returning()) return kConverted;
  void* item = parameter(count());
  // The item is cleared before anything can fail, so that replace_reference does not take unset
  // content for an old reference.
  if (request().method->name_flags & METHOD_RETURNING_UNSET) std::memset(item, 0, sizeof(void*));
  OBJECT_REFERENCE made{};
  Creation creation = new_exception(pcb(), &made);
  if (creation == Creation::kNoStorage) return fail(ErrorKind::kCreationNoStorage);
  if (creation != Creation::kDone) {
    return fail(ErrorKind::kCreation, 1, 0, creation == Creation::kFactoryFailed ? "FACTORY OBJECT" : "OBJECT INSTANCE");
  }
  replace_reference(rcb(), static_cast<OBJECT_REFERENCE*>(item), made);
  return kConverted;
}

int32_t ExceptionRequest::run(int32_t code) {
  const Property* property = nullptr;
  bool setting = false;
  auto* data = data_of<OLE_EXCEPTION_DATA>(request().method->target);
  if (code == OLE_CODE_CLASS) {
    // NEW is the only class method; `property` stays null for it, and the code below must not use
    // it on that path.
    if (name() != "NEW") return fail(ErrorKind::kNoMethod);
  } else {
    if (data == nullptr) return fail(ErrorKind::kNoObject);
    std::string_view rest(name());
    bool getting = rest.substr(0, 4) == "GET-";
    setting = rest.substr(0, 4) == "SET-";
    // Cuts the prefix, if there is one, and compares the whole rest. GET-SCODE-TEXT looks for
    // SCODE-TEXT and finds it; SET-SCODE-TEXT finds nothing because that row is not settable; a
    // name without a prefix matches no row at all.
    rest.remove_prefix(getting || setting ? 4 : 0);
    for (const Property& candidate : kProperties) {
      if ((getting || (setting && candidate.settable)) && rest == candidate.name) property = &candidate;
    }
    if (property == nullptr) return fail(ErrorKind::kNoMethod);
  }
  // Comes after the name is known and before the items are checked, so an unknown method is
  // reported without preparing the class.
  if (int32_t r = prepare(ole_exception_class(), PCB_COM_OLE_EXCEPTION_CLASS_READY); r != kConverted) return r;
  if (setting) {
    if (count() != 1) return fail(ErrorKind::kNumber, 1);
    if (returning()) return fail(ErrorKind::kNumber, kReturningItem);
    if (!fits(*property, *attribute(0))) return fail(ErrorKind::kRange, 1);
    return set(*property, *data);
  }
  if (count() != 0) return fail(ErrorKind::kNumber, 1);
  if (code == OLE_CODE_CLASS) {
    // With no arguments, index 0 describes the returning item, both here and for GET- below.
    if (returning() && !names_class(*attribute(0), name_pool_of(area()), "*OLE-EXCEPTION")) {
      return fail(ErrorKind::kRange, kReturningItem);
    }
    return make_new();
  }
  if (!returning()) return kConverted;
  if (!fits(*property, *attribute(0))) return fail(ErrorKind::kRange, kReturningItem);
  return get(*property, *data);
}

// Code 8: an exception object from a COM result and, for a member's
// exception, what it reported (the strings pass to the object).
int32_t from_result(RCB* rcb, const EXCEPTION_FROM_RESULT& made) {
  Creation creation = new_exception(rcb->pcb, made.target);
  if (creation != Creation::kDone) return creation == Creation::kNoStorage ? -2 : -1;
  auto* data = data_of<OLE_EXCEPTION_DATA>(made.target->header);
  // A plain COM result has no further information, so `info` is ignored and only the type and the
  // result are stored.
  if (made.result != kException) {
    data->error_type = '1';
    data->result = made.result;
    return 0;
  }
  ExceptionInfo* info = made.info;
  if (info == nullptr) return 0;
  // A member may put off filling in its exception information; the call has to come before the
  // fields are read, or they would be copied while still incomplete.
  if (info->deferred_fill_in != nullptr) info->deferred_fill_in(info);
  data->code = info->code;
  // The pointers move without being copied and release_exception frees them later, so the caller
  // must not free them after a 0 answer.
  data->source = info->source;
  data->description = info->description;
  data->help_file = info->help_file;
  data->help_context = info->help_context;
  data->result = info->result;
  return 0;
}

}  // namespace

PredefinedClass& ole_exception_class() {
  static PredefinedClass type(kOleExceptionClassName, &exception_factory, sizeof(OLE_EXCEPTION_DATA), &release_exception);
  return type;
}

}  // namespace automation

using namespace automation;

extern "C" intptr_t QTR9OEXP(intptr_t first, intptr_t code, intptr_t third, intptr_t, intptr_t, intptr_t, intptr_t,
                             intptr_t) {
  switch (code) {
    case OLE_CODE_INSTANCE:
    case OLE_CODE_CLASS:
      return run_class_request(first, third, [code](PROGRAM_CONTROL_AREA* area, INVOKE_REQUEST* request) {
        ExceptionRequest work(area, request, kExceptionClassText);
        return work.run(static_cast<int32_t>(code));
      });
    case OLE_CODE_PROCESS_END: {
      auto* pcb = reinterpret_cast<PCB*>(first);
      ole_exception_class().release_at_end(pcb);
      pcb->com_flags &= static_cast<uint16_t>(~PCB_COM_OLE_EXCEPTION_CLASS_READY);
      return 0;
    }
    case OLE_CODE_NEW_OBJECT:
      // The answer of from_result, 0, -2 or -1, goes straight back to the caller; no request or
      // method status is involved.
      return from_result(reinterpret_cast<RCB*>(first), *reinterpret_cast<const EXCEPTION_FROM_RESULT*>(third));
    default: end_run(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->pcb, kInternalError);
  }
}
