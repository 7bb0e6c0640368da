/*
 * Converts between a program's data items and COM variants in both directions. item_type_of
 * decides which variant type an item corresponds to and whether the conversion engine or a plain
 * copy moves the value; the functions for new variants, preset variants and receiving items build
 * on that choice. change_variant_type bridges the types that differ. Results are kConverted,
 * kNotConvertible or kConversionNoStorage. Ownership needs the most care: strings and interfaces
 * may be lent or handed over, and a variant may share the array of an *OLE-ARRAY object, so
 * temporaries are cleared by different means depending on where their contents came from.
 */
#include "objects/automation/client/variant_items.h"

#include <cstring>
#include <string>

#include "objects/automation/client/ole_objects.h"
#include "objects/comserver/server_requests.h"
#include "objects/automation/conversion/item_conversion.h"
#include "platform/com/safe_array.h"

namespace automation {

using namespace platform::com;

namespace {


// An exact comparison and not a bit test: an item with further sign bits set does not count as
// signed here.
bool is_signed(const ITEM_ATTRIBUTE& attribute) { return attribute.sign_flags == ITEM_SIGNED; }

// Chooses the smallest type that holds the digits: 4 digits give kVtI2, 9 give kVtI4, and 10 or
// more, or a scale, give kVtDecimal. A scale counts even in short items, so 4 digits with scale 2
// become a decimal. Signed 18 digits with scale 4 is the exception, since that is the shape of a
// currency value.
uint16_t type_by_digits(const ITEM_ATTRIBUTE& attribute) {
  if (attribute.digits <= 4 && attribute.scale == 0) return kVtI2;
  if (attribute.digits > 9 || attribute.scale != 0) {
    return is_signed(attribute) && attribute.digits == 18 && attribute.scale == 4 ? kVtCy : kVtDecimal;
  }
  return kVtI4;
}

int32_t result_of(Result result) {
  if (!failed(result)) return kConverted;
  // Lack of storage is kept apart from the other failures because callers pass it on as a result
  // of its own.
  return result == kOutOfMemory ? kConversionNoStorage : kNotConvertible;
}

// The size of a value of `type` as a by-reference variant points to it; 0
// for a type that is not stored by size.
size_t value_size(uint16_t type) {
  switch (type) {
    case kVtI1: case kVtUi1: return 1;
    case kVtI2: case kVtBool: case kVtUi2: return 2;
    case kVtI4: case kVtR4: case kVtError: case kVtUi4: case kVtInt: case kVtUint: return 4;
    case kVtR8: case kVtCy: case kVtDate: case kVtI8: case kVtUi8: return 8;
    default: return 0;
  }
}

// A by-reference variant of a plain type as a variant by value; strings and
// interfaces are lent, not copied (the copy must not be cleared).
bool lent_by_value(const Variant& in, Variant& out) {
  // The type is written only at the end, so after a false return the output is still an empty
  // variant.
  variant_init(out);
  uint16_t base = in.type & static_cast<uint16_t>(~kVtByRef);
  if (in.pointer == nullptr) return false;
  if (size_t size = value_size(base)) {
    std::memcpy(out.bytes, in.pointer, size);
  } else if (base == kVtDecimal) {
    // A Decimal covers the whole variant, including the bytes that hold the type. That is why the
    // type is set after this copy and not before it.
    std::memcpy(&out, in.pointer, sizeof(Decimal));
  } else if (base == kVtBstr || base == kVtDispatch || base == kVtUnknown) {
    out.pointer = *static_cast<void* const*>(in.pointer);
  } else {
    return false;
  }
  out.type = base;
  return true;
}

const OBJECT_REFERENCE& reference_in(const ItemConversion& item) {
  return *static_cast<const OBJECT_REFERENCE*>(item.data);
}

// Request 16 of an object reference.
int32_t reference_to_variant(RCB* rcb, const ItemConversion& item, uint16_t type, Variant& out) {
  PCB* pcb = rcb->pcb;
  const OBJECT_REFERENCE& reference = reference_in(item);
  if (reference.header == nullptr || reference.header->data == nullptr) {
    // The environment option is read once and remembered in com_options, so later changes to it
    // have no effect. When it is "OMITTED" the function returns success with the variant still
    // empty, as item_to_new_variant initialised it. A null array reference takes this path
    // whatever the request option is.
    if (item.option == 0 || type == kVtArray) {
      if (!(pcb->com_options & PCB_COM_NULL_READ)) {
        if (option_value(pcb, "@ZEV_COM_NULL", 8) == "OMITTED") pcb->com_options |= PCB_COM_NULL_OMITTED;
        pcb->com_options |= PCB_COM_NULL_READ;
      }
      if (pcb->com_options & PCB_COM_NULL_OMITTED) return kConverted;
    }
    // Null references of both classes end up as a null kVtDispatch, even where an array type was
    // asked for.
    out.type = kVtDispatch;
    out.pointer = nullptr;
    return kConverted;
  }
  if (type == kVtArray) {
    auto* data = data_of<OLE_ARRAY_DATA>(reference.header);
    SafeArray* array = data->array;
    // With option 0 the variant points at the array object's own array. Such a variant must go
    // through clear_unless_array, since variant_clear would destroy an array that the object still
    // uses.
    if (item.option != 0 && array != nullptr) {
      SafeArray* copy = nullptr;
      if (failed(safe_array_copy(array, &copy))) return kNotConvertible;
      array = copy;
    }
    out.type = static_cast<uint16_t>(kVtArray | data->element_type);
    out.pointer = array;
    return kConverted;
  }
  if (names_class(*item.attribute, item.name_pool, "*OLE")) {
    Unknown* wrapped = data_of<OLE_INSTANCE_DATA>(reference.header)->interface;
    // The variant gets a reference of its own, so clearing it leaves the wrapper object's
    // reference intact. An *OLE object with no interface gives a null kVtDispatch.
    if (wrapped != nullptr) wrapped->add_ref();
    out.type = kVtDispatch;
    out.pointer = wrapped;
    return kConverted;
  }
  if (!(item.option & OLE_OPTION_WRAP_COBOL_OBJECT)) return kNotConvertible;
  // A COBOL object that the COM server support cannot wrap is reported as
  // the callers report a lack of storage.
  Unknown* wrapped = nullptr;
  // The server support is reached through the vector and may be absent, which counts as a failure
  // like a nonzero result or a null instance.
  VectorRoutine support = pcb->vector.QTR9MVTB;
  if (support == nullptr ||
      support(reinterpret_cast<intptr_t>(pcb), comserver::MVTB_NEW_INSTANCE_PAIR, reinterpret_cast<intptr_t>(&wrapped),
              0, 0, 0, 0, 0) != 0 ||
      wrapped == nullptr) {
    return kConversionNoStorage;
  }
  comserver::adopt_cobol_object(pcb, wrapped, reference);
  out.type = kVtDispatch;
  out.pointer = wrapped;
  return kConverted;
}

int32_t text_to_variant(RCB* rcb, const ItemConversion& item, Variant& out) {
  bool national = is_national_code(item.attribute->code);
  std::string_view text(static_cast<const char*>(item.data), item.attribute->length);
  text = without_trailing_spaces(text, national, item.mode);
  std::u16string wide;
  // An item of nothing but spaces skips the conversion and becomes an empty string, not a null
  // one.
  if (!text.empty() && !program_text_to_utf16(text, national, item.mode, wide)) return kNotConvertible;
  if (rcb->pcb->com_options & PCB_COM_STRING_NULL_TERMINATE) {
    // The cut is made after conversion, on whole UTF-16 units, so the zero bytes inside ordinary
    // national characters do not end the text.
    size_t zero = wide.find(u'\0');
    if (zero != std::u16string::npos) wide.resize(zero);
  }
  out.bstr = bstr_allocate(wide);
  // The type is set only after this check, so a failed allocation leaves a variant that owns
  // nothing.
  if (out.bstr == nullptr) return kConversionNoStorage;
  out.type = kVtBstr;
  return kConverted;
}

// Request 12 of a string into a text item.
int32_t bstr_into_item(RCB* rcb, const ItemConversion& item, const char16_t* text) {
  // A null BSTR is a valid empty string. Otherwise the length comes from the BSTR itself and not
  // from a search for zero, so embedded zeros survive unless the option below is on.
  std::u16string_view wide(text != nullptr ? text : u"", bstr_length(text));
  if (rcb->pcb->com_options & PCB_COM_STRING_NULL_TERMINATE) {
    size_t zero = wide.find(u'\0');
    if (zero != std::u16string_view::npos) wide = wide.substr(0, zero);
  }
  utf16_to_item(wide, is_national_code(item.attribute->code), item.mode, static_cast<uint8_t*>(item.data),
                item.attribute->length);
  return kConverted;
}

// add_reference tells who owns the interface. When true it is borrowed and the new object takes a
// reference of its own; when false the caller's reference is handed over, which is why it is
// released here if no object can be made.
int32_t dispatch_into_item(RCB* rcb, const ItemConversion& item, Unknown* interface, bool add_reference) {
  auto* reference = static_cast<OBJECT_REFERENCE*>(item.data);
  if (interface == nullptr) {
    replace_reference(rcb, reference, OBJECT_REFERENCE{});
    return kConverted;
  }
  OBJECT_REFERENCE made{};
  int32_t result = new_ole_object(rcb, &made);
  if (result != 0) {
    if (!add_reference) interface->release();
    return result == -2 ? kConversionNoStorage : kNotConvertible;
  }
  if (add_reference) interface->add_ref();
  data_of<OLE_INSTANCE_DATA>(made.header)->interface = interface;
  // The item is changed last, when the new object is complete, so a failure leaves the reference
  // it held before.
  replace_reference(rcb, reference, made);
  return kConverted;
}

// The item's new *OLE-ARRAY object takes over the array of a variant by
// value; an array reached by reference stays its owner's and is copied.
int32_t array_into_item(RCB* rcb, const ItemConversion& item, const Variant& source, bool by_reference) {
  SafeArray* array = static_cast<SafeArray*>(source.pointer);
  // A by-reference array variant holds the address of the array pointer, so one more step is
  // needed to reach the array itself.
  if (source.type & kVtByRef) array = array != nullptr ? *static_cast<SafeArray**>(source.pointer) : nullptr;
  bool copied = item.option != 0 || by_reference || (source.type & kVtByRef);
  if (copied && array != nullptr) {
    SafeArray* copy = nullptr;
    if (failed(safe_array_copy(array, &copy))) return kNotConvertible;
    array = copy;
  }
  OBJECT_REFERENCE made{};
  int32_t result = new_array_object(rcb, &made);
  if (result != 0) {
    // Only a copy made above is destroyed. An array that was not copied still belongs to the
    // variant when this fails.
    if (copied) safe_array_destroy(array);
    return result == -2 ? kConversionNoStorage : kNotConvertible;
  }
  auto* data = data_of<OLE_ARRAY_DATA>(made.header);
  data->array = array;
  // The mask removes the array and by-reference bits and leaves the element type: 0x6003 and
  // 0x2003 both give 3, kVtI4.
  data->element_type = source.type & 0x0FFFu;
  replace_reference(rcb, static_cast<OBJECT_REFERENCE*>(item.data), made);
  return kConverted;
}

// Stores the value of `temp` (of T's base type) through T's pointer; the
// temporary gives up what it owns.
int32_t store_through(Variant& target, Variant& temp) {
  uint16_t base = target.type & static_cast<uint16_t>(~kVtByRef);
  void* where = target.pointer;
  if (where == nullptr) return kNotConvertible;
  if (target.type & kVtArray) {
    auto** cell = static_cast<SafeArray**>(where);
    SafeArray* copy = nullptr;
    // The copy is made before the old array is destroyed, so a failure leaves the target as it
    // was. A copy is needed because the temporary may share the array of an *OLE-ARRAY object.
    if (int32_t r = result_of(safe_array_copy(static_cast<SafeArray*>(temp.pointer), &copy)); r != kConverted) {
      return r;
    }
    safe_array_destroy(*cell);
    *cell = copy;
    return kConverted;
  }
  if (size_t size = value_size(base)) {
    std::memcpy(where, temp.bytes, size);
  } else if (base == kVtDecimal) {
    Decimal value = decimal_of(temp);
    std::memcpy(where, &value, sizeof value);
  } else if (base == kVtBstr) {
    auto* cell = static_cast<Bstr*>(where);
    bstr_free(*cell);
    *cell = temp.bstr;
    // The string now belongs to the target. Resetting the temporary stops the caller's later clear
    // from freeing it a second time.
    variant_init(temp);
  } else if (base == kVtDispatch || base == kVtUnknown) {
    auto* cell = static_cast<Unknown**>(where);
    // Releasing the old interface first does no harm even if both are the same object, because the
    // temporary holds a reference of its own and passes it to the target.
    if (*cell != nullptr) (*cell)->release();
    *cell = static_cast<Unknown*>(temp.pointer);
    variant_init(temp);
  } else {
    return kNotConvertible;
  }
  return kConverted;
}

}  // namespace

ItemConversion item_conversion_of(const CONVERSION_REQUEST& request) {
  return ItemConversion{request.attribute, request.data, request.name_pool, text_mode_of(request), request.option};
}

std::optional<ItemType> item_type_of(const ITEM_ATTRIBUTE& attribute, const uint8_t* name_pool) {
  switch (attribute.code) {
    case ITEM_CODE_NATIVE_BINARY:
    case ITEM_CODE_NATIVE_BINARY_TOO:
      // These shapes match the variant's own binary layout, so the bytes can be copied without the
      // engine. The others fall through: an unsigned four-byte item of 9 digits is also kVtI4, but
      // goes by the engine.
      if (is_signed(attribute) && attribute.scale == 0 && attribute.length == 2) return ItemType{kVtI2, false};
      if (is_signed(attribute) && attribute.scale == 0 && attribute.length == 4) return ItemType{kVtI4, false};
      if (is_signed(attribute) && attribute.digits == 18 && attribute.scale == 4 && attribute.length == 8) {
        return ItemType{kVtCy, false};
      }
      [[fallthrough]];
    case ITEM_CODE_BINARY:
      // Binary items of other lengths have no corresponding type, and the callers report them as
      // not convertible.
      if (attribute.length != 2 && attribute.length != 4 && attribute.length != 8) return std::nullopt;
      return ItemType{type_by_digits(attribute), true};
    case ITEM_CODE_ZONED:
      if (attribute.sign_flags & 0x06) return std::nullopt;
      return ItemType{type_by_digits(attribute), true};
    case ITEM_CODE_PACKED: return ItemType{type_by_digits(attribute), true};
    case ITEM_CODE_SINGLE_FLOAT: return ItemType{kVtR4, false};
    case ITEM_CODE_DOUBLE_FLOAT: return ItemType{kVtR8, false};
    case ITEM_CODE_BOOLEAN_BIT:
    case ITEM_CODE_BOOLEAN_CHARACTER:
      if (attribute.length != 1) return std::nullopt;
      return ItemType{kVtBool, true};
    case ITEM_CODE_OBJECT_REFERENCE: {
      bool otherwise = false;
      if (names_class(attribute, name_pool, "*OLE-ARRAY", &otherwise)) return ItemType{kVtArray, false};
      if (otherwise) return std::nullopt;
      // This does not yet prove that the class is *OLE. variant_into_item checks that itself,
      // while reference_to_variant may wrap an object of another class.
      return ItemType{kVtDispatch, false};
    }
    default:
      if (is_text_code(attribute.code)) return ItemType{kVtBstr, false};
      return std::nullopt;
  }
}

void clear_unless_array(Variant& variant) {
  if (variant.type & kVtArray) {
    // The array is forgotten, not destroyed, because it may still belong to an *OLE-ARRAY object
    // whose pointer the variant merely shares.
    variant_init(variant);
  } else {
    variant_clear(variant);
  }
}

int32_t change_variant_type(Variant& out, const Variant& in, uint16_t type) {
  variant_init(out);
  // Nulls and error codes are first turned into something change_type can work with. A null
  // becomes an empty string and an error its number, so the error value 7 arrives in a numeric
  // item as 7.
  if (in.type == kVtError || in.type == (kVtError | kVtByRef) || in.type == kVtNull) {
    Variant temp;
    variant_init(temp);
    if (in.type == kVtNull) {
      temp.type = kVtBstr;
      temp.bstr = bstr_allocate(u"");
      if (temp.bstr == nullptr) return kConversionNoStorage;
    } else {
      temp.type = kVtI4;
      temp.i4 = in.type == kVtError ? in.error : (in.pointer ? *static_cast<const int32_t*>(in.pointer) : 0);
    }
    int32_t result = result_of(change_type(out, temp, 0, type));
    variant_clear(temp);
    return result;
  }
  if ((in.type & kVtArray) && (type & kVtArray)) {
    // Arrays are passed on as they are: element types are not compared, and the result shares the
    // input's array. Only one of the two variants may destroy it.
    out.type = in.type & static_cast<uint16_t>(~kVtByRef);
    out.pointer = (in.type & kVtByRef) ? (in.pointer ? *static_cast<void* const*>(in.pointer) : nullptr) : in.pointer;
    return kConverted;
  }
  Variant lent;
  const Variant* source = &in;
  // A by-reference value is lent into a local variant so that the steps below see a plain type.
  // That variant is not cleared, because its string or interface still belongs to the input.
  if ((in.type & kVtByRef) && !(in.type & kVtArray) && in.type != (kVtVariant | kVtByRef)) {
    if (!lent_by_value(in, lent)) return kNotConvertible;
    source = &lent;
  }
  if ((source->type == kVtUnknown && type == kVtDispatch) || (source->type == kVtDispatch && type == kVtUnknown)) {
    auto* object = static_cast<Unknown*>(source->pointer);
    Unknown* asked = nullptr;
    if (object != nullptr) {
      // A successful query returns a new reference, so the result owns one independently of the
      // input.
      Result r = object->query_interface(type == kVtDispatch ? kDispatchId : kUnknownId, &asked);
      if (failed(r)) return result_of(r);
    }
    out.type = type;
    out.pointer = asked;
    return kConverted;
  }
  // An empty variant also stands for a null reference passed as omitted, so it becomes a null
  // interface here instead of an error.
  if (source->type == kVtEmpty && (type == kVtDispatch || type == kVtUnknown)) {
    out.type = type;
    out.pointer = nullptr;
    return kConverted;
  }
  Variant changed;
  variant_init(changed);
  int32_t result = result_of(change_type(changed, *source, 0, type));
  // The output is filled only on success; after a failed conversion on this path it is still
  // empty.
  if (result == kConverted) out = changed;
  return result;
}

int32_t item_to_new_variant(RCB* rcb, const ItemConversion& item, Variant& out) {
  // Earlier contents are overwritten without being released, so the variant passed in must not own
  // anything.
  variant_init(out);
  std::optional<ItemType> type = item_type_of(*item.attribute, item.name_pool);
  if (!type) return kNotConvertible;
  if (type->by_engine) {
    // The type is set before the call so that the engine knows what to produce. After a failure
    // the variant is reset, so a partly written value is not mistaken for a real one.
    out.type = type->type;
    OLE_ITEM_REF ref{item.attribute, item.data, item.mode.code_set()};
    if (item_to_variant(&ref, &out) != 0) {
      variant_init(out);
      return kNotConvertible;
    }
    return kConverted;
  }
  switch (type->type) {
    case kVtArray:
    case kVtDispatch: return reference_to_variant(rcb, item, type->type, out);
    case kVtBstr: return text_to_variant(rcb, item, out);
    default: {
      // Indexed by the variant type number: 2 and 3 are the integers of two and four bytes, 4 and
      // 5 the floats of four and eight, 6 the eight-byte currency. No other type reaches this
      // branch.
      static constexpr size_t kWidth[] = {0, 0, 2, 4, 4, 8, 8};
      std::memcpy(out.bytes, item.data, kWidth[type->type]);
      out.type = type->type;
      return kConverted;
    }
  }
}

int32_t variant_into_item(RCB* rcb, const ItemConversion& item, Variant& given) {
  // With an option set, an empty answer is refused. Otherwise it goes on to the ordinary
  // conversion for the item's type.
  if (given.type == kVtEmpty && item.option != 0) return kNotConvertible;
  std::optional<ItemType> type = item_type_of(*item.attribute, item.name_pool);
  if (!type) return kNotConvertible;
  if (type->type == kVtDispatch && !names_class(*item.attribute, item.name_pool, "*OLE")) return kNotConvertible;
  Variant* source = &given;
  if (given.type == (kVtVariant | kVtByRef)) {
    if (given.pointer == nullptr) return kNotConvertible;
    // One level of indirection is followed. From here on, source differing from &given shows that
    // the value lies in a variant owned by someone else.
    source = static_cast<Variant*>(given.pointer);
  }
  Variant temp;
  variant_init(temp);
  if (type->by_engine) {
    int32_t result = change_variant_type(temp, *source, type->type);
    if (result != kConverted) return result;
    OLE_ITEM_REF ref{item.attribute, item.data, item.mode.code_set()};
    int16_t status = variant_to_item(&temp, &ref);
    variant_clear(temp);
    return status == 0 ? kConverted : kNotConvertible;
  }
  if (type->type == kVtArray) {
    if (!(source->type & kVtArray)) return kNotConvertible;
    // The comparison says whether the array was reached through another variant. If so it is
    // copied, as its owner will still destroy it.
    return array_into_item(rcb, item, *source, source != &given);
  }
  const Variant* value = source;
  // Tracks whether the value is still owned by the source. An exact type match and a lent
  // by-reference value are borrowed; a converted one belongs to temp. The number 42 bound for a
  // text item becomes a new string in temp, which must be freed after the copy.
  bool borrowed = true;
  if (source->type == type->type) {
    value = source;
  } else if (source->type == (type->type | kVtByRef)) {
    if (!lent_by_value(*source, temp)) return kNotConvertible;
    value = &temp;
  } else {
    int32_t result = change_variant_type(temp, *source, type->type);
    if (result != kConverted) return result;
    value = &temp;
    borrowed = false;
  }
  int32_t result = kConverted;
  switch (type->type) {
    case kVtBstr: result = bstr_into_item(rcb, item, value->bstr); break;
    case kVtDispatch:
      result = dispatch_into_item(rcb, item, static_cast<Unknown*>(value->pointer), borrowed);
      variant_init(temp);  // its reference went to the object
      return result;
    default: {
      static constexpr size_t kWidth[] = {0, 0, 2, 4, 4, 8, 8};
      std::memcpy(item.data, value->bytes, kWidth[type->type]);
    }
  }
  // A lent temp must not be cleared, since that would free the source's string.
  if (!borrowed) variant_clear(temp);
  return result;
}

int32_t item_to_preset_variant(RCB* rcb, const ItemConversion& item, Variant& target) {
  // With an option set, a target that holds its value directly is left untouched and still
  // reported as converted; by-reference targets are written.
  if (item.option != 0 && !(target.type & kVtByRef)) return kConverted;
  Variant temp;
  int32_t result = item_to_new_variant(rcb, item, temp);
  if (result != kConverted) return result;
  uint16_t wanted = target.type;
  if (!(wanted & kVtByRef)) {
    // What the variant held before is released, not overwritten.
    Variant changed = temp;
    if (temp.type != wanted) {
      // An error type is not asked of the conversion directly. The item is converted to kVtI4 and
      // the result relabelled, so 7 becomes the error value 7.
      result = change_variant_type(changed, temp, wanted == kVtError ? uint16_t{kVtI4} : wanted);
      clear_unless_array(temp);
      if (result != kConverted) return result;
      if (wanted == kVtError) changed.type = kVtError;
    }
    // The old contents go only after the conversion has succeeded, so a failed one leaves the
    // target whole.
    clear_unless_array(target);
    target = changed;
    return kConverted;
  }
  if (wanted == (kVtVariant | kVtByRef)) {
    auto* pointed = static_cast<Variant*>(target.pointer);
    if (pointed == nullptr) {
      clear_unless_array(temp);
      return kNotConvertible;
    }
    variant_clear(*pointed);
    // The pointed-to variant receives a full copy, arrays included. It therefore owns its
    // contents, and the temporary can be cleared separately.
    result = result_of(variant_copy(*pointed, temp));
    clear_unless_array(temp);
    return result;
  }
  uint16_t base = wanted & static_cast<uint16_t>(~kVtByRef);
  if (temp.type != base) {
    Variant changed;
    result = change_variant_type(changed, temp, base);
    clear_unless_array(temp);
    if (result != kConverted) return result;
    temp = changed;
  }
  result = store_through(target, temp);
  // Needed after success as well as failure. store_through resets the temporary when it hands over
  // a string or an interface, so nothing is released twice.
  clear_unless_array(temp);
  return result;
}

}  // namespace automation
