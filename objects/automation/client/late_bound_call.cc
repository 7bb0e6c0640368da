/*
 * Calls a method or property of a COM object through its dispatch interface on behalf of a COBOL
 * program. A call finds the member's id, converts the items into variants, invokes the object,
 * writes changed arguments back and stores the result. Arguments are mostly passed by reference to
 * cells, so that the server can change them; the argument holder owns these cells with their
 * contents and frees them on each way out. Bound calls take id, kind and types from the method
 * descriptor, others derive the kind from the name and ask the object for the id. Arrays and
 * interfaces that already belong to COBOL objects are recognised on the way back, so the items
 * keep their objects.
 */
#include "objects/automation/client/late_bound_call.h"

#include <cstring>
#include <exception>
#include <vector>

#include "objects/automation/client/com_errors.h"
#include "objects/automation/client/ole_objects.h"
#include "objects/automation/client/variant_items.h"
#include "platform/com/dispatch_call.h"

namespace automation {

using namespace platform::com;

namespace {

// The server's result is released when an abnormal end unwinds the call
// (a host that turns the end into an exception, as the tests do); on every
// other path the call releases or hands it over itself.
class ResultOnUnwind {
 public:
  // The number of exceptions in flight is remembered, so the destructor can tell a new one from
  // one that was already there: 1 now and 1 later is a normal exit, 1 now and 2 later is an
  // unwinding.
  explicit ResultOnUnwind(Variant& result) : result_(result), exceptions_(std::uncaught_exceptions()) {}
  ~ResultOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) variant_clear(result_);
  }
  ResultOnUnwind(const ResultOnUnwind&) = delete;
  ResultOnUnwind& operator=(const ResultOnUnwind&) = delete;

 private:
  Variant& result_;
  int exceptions_;
};

constexpr int32_t kNamesLock = 36;

struct Member {
  int32_t id;
  uint16_t kind;
};

bool starts_with_letters(const std::string& name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = name[i];
    // Clearing bit 0x20 folds a small letter to its capital: 'g' (0x67) becomes 'G' (0x47). The
    // hyphen (0x2D) has that bit as well and would be changed, so it is compared as it is. The
    // prefix has to be given in capitals.
    if (prefix[i] == '-' ? c != '-' : (c & ~0x20) != prefix[i]) return false;
  }
  return true;
}

// The call's arguments: one variant per USING item, in COM's reverse order,
// and the cells by-reference elements point to.
class Arguments {
 public:
  Arguments(RCB* rcb, uint32_t count) : rcb_(rcb), count_(count) {}
  ~Arguments() { free(); }
  bool allocate() {
    // Without arguments nothing is allocated and elements() stays null, which is no error.
    if (count_ == 0) return true;
    elements_ = static_cast<Variant*>(thread_memory(rcb_, sizeof(Variant) * static_cast<size_t>(count_)));
    return elements_ != nullptr;
  }
  Variant* elements() { return elements_; }
  // With three items, item 0 is elements_[2] and item 2 is elements_[0].
  Variant& of_parameter(uint32_t i) { return elements_[count_ - 1 - i]; }
  void* cell(size_t size) { return thread_memory(rcb_, size); }
  // May be called more than once: the null address left behind makes a later call, the
  // destructor's included, do nothing.
  void free() {
    if (elements_ == nullptr) return;
    for (uint32_t i = 0; i < count_; ++i) release(elements_[i]);
    free_thread_memory(rcb_, elements_);
    elements_ = nullptr;
  }

 private:
  // A by-reference element owns its cell and what the cell holds, so the contents are released
  // first and the cell after them.
  void release(Variant& element) {
    if ((element.type & kVtByRef) && element.pointer != nullptr) {
      uint16_t base = element.type & static_cast<uint16_t>(~kVtByRef);
      // An array behind the cell is not destroyed here. It may still belong to an object of the
      // program; write_back itself destroys one that the server put in.
      if (!(base & kVtArray)) {
        if (base == kVtBstr) {
          bstr_free(*static_cast<Bstr*>(element.pointer));
        } else if (base == kVtDispatch || base == kVtUnknown) {
          if (auto* object = *static_cast<Unknown**>(element.pointer)) object->release();
        } else if (base == kVtVariant) {
          clear_unless_array(*static_cast<Variant*>(element.pointer));
        }
      }
      free_thread_memory(rcb_, element.pointer);
      variant_init(element);
      return;
    }
    clear_unless_array(element);
  }

  RCB* rcb_;
  uint32_t count_;
  Variant* elements_ = nullptr;
};

size_t cell_size(uint16_t type) {
  // A decimal fills a whole variant and does not fit in the 8 bytes that do for the other types.
  if (type == kVtDecimal) return sizeof(Decimal);
  return sizeof(void*);  // every value of the other types, addresses included, fits in 8 bytes
}

// Whether the element still holds the *OLE object's own interface.
enum class Kept { kYes, kNo, kFailed };
// Tells whether the server left the argument's interface alone, looking through one level of
// reference first. An empty or foreign value gives kNo, a failed query kFailed.
Kept holds_interface(const Variant& element, Unknown* own) {
  const Variant* inner = &element;
  Variant lent;
  if (element.type == (kVtVariant | kVtByRef)) {
    inner = static_cast<const Variant*>(element.pointer);
  } else if (element.type == (kVtDispatch | kVtByRef) || element.type == (kVtUnknown | kVtByRef)) {
    // This local variant only borrows the interface from the cell; it holds no reference and must
    // not be cleared.
    lent.type = element.type & static_cast<uint16_t>(~kVtByRef);
    lent.pointer = *static_cast<void* const*>(element.pointer);
    inner = &lent;
  }
  if (inner == nullptr) return Kept::kNo;
  if (inner->type == kVtDispatch) return inner->pointer == own ? Kept::kYes : Kept::kNo;
  if (inner->type != kVtUnknown || inner->pointer == nullptr) return Kept::kNo;
  Unknown* asked = nullptr;
  // An object may have different addresses for its different interfaces, so an IUnknown is asked
  // for its dispatch interface before the comparison. The reference this yields is given back at
  // once, as only the address is compared.
  if (failed(static_cast<Unknown*>(inner->pointer)->query_interface(kDispatchId, &asked))) return Kept::kFailed;
  asked->release();
  return asked == own ? Kept::kYes : Kept::kNo;
}

// Finds the array directly in the element, behind a reference, or in a variant that is itself
// passed by reference; null when there is none.
const SafeArray* array_in(const Variant& element) {
  const Variant* inner = element.type == (kVtVariant | kVtByRef) ? static_cast<const Variant*>(element.pointer) : &element;
  if (inner == nullptr || !(inner->type & kVtArray)) return nullptr;
  if (inner->type & kVtByRef) return inner->pointer ? *static_cast<SafeArray* const*>(inner->pointer) : nullptr;
  return static_cast<const SafeArray*>(inner->pointer);
}

class Call {
 public:
  // The initialisers build on each other: area_ comes before rcb_, mode_ and pool_, and list_
  // before arguments_. The report and the request are held by reference and have to outlive the
  // call.
  Call(Reporter& report, const INVOKE_REQUEST& request, Dispatch* object)
      : report_(report),
        request_(request),
        method_(*request.method),
        list_(request.arguments),
        area_(report.area()),
        rcb_(area_->rcb),
        mode_(text_mode_of(area_)),
        pool_(name_pool_of(area_)),
        object_(object),
        arguments_(rcb_, list_->count) {}

  int32_t run();

 private:
  bool bound() const { return (method_.call_flags & METHOD_CALL_BOUND) != 0; }
  bool is_put() const { return member_.kind == kCallPropertyPut || member_.kind == kCallPropertyPutReference; }
  const ITEM_ATTRIBUTE* attribute(uint32_t i) const {
    const ITEM_ATTRIBUTE* found = attribute_at(list_, i);
    if (found == nullptr) end_run(area_->pcb, kInternalError);
    return found;
  }
  uint16_t declared_type(uint32_t i) const {
    // The type table is needed for bound calls and for raw values; a descriptor that lacks it then
    // is damaged.
    if (method_.types == nullptr) end_run(area_->pcb, kInternalError);
    return method_.types[i];
  }
  ItemConversion conversion(const ITEM_ATTRIBUTE* attribute, void* data) const {
    return ItemConversion{attribute, data, pool_, mode_, 0};
  }
  int32_t find_member();
  int32_t pass(uint32_t i);
  int32_t place(uint32_t i, Variant& value);
  int32_t write_back();
  int32_t conversion_failed(int32_t result, uint32_t parameter) {
    if (result == kConversionNoStorage) return report_.no_storage();
    if (result == kNotConvertible) return report_.parameter_error(ParameterError::kConversion, parameter);
    end_run(area_->pcb, kInternalError);
  }

  Reporter& report_;
  const INVOKE_REQUEST& request_;
  const METHOD_DESCRIPTOR& method_;
  const ARGUMENT_LIST* list_;
  PROGRAM_CONTROL_AREA* area_;
  RCB* rcb_;
  TextMode mode_;
  const uint8_t* pool_;
  Dispatch* object_;
  Arguments arguments_;
  Member member_{};
};

int32_t Call::find_member() {
  if (bound()) {
    static constexpr uint16_t kKinds[] = {kCallMethod, kCallPropertyGet, kCallPropertyPut, kCallPropertyPutReference};
    // The kind is an index kept from bit 5 of the flags on: an index of 2 selects
    // kCallPropertyPut. The masked value has to stay within 0 to 3.
    member_ = Member{method_.dispatch_id, kKinds[(method_.name_flags & METHOD_BOUND_KIND_MASK) >> 5]};
    return kConverted;
  }
  std::string name = report_.method();
  size_t skip = 0;
  member_.kind = kCallMethod;
  // The prefix chooses the kind and is cut off: GET-Width reads the property Width, SETREF-Font
  // puts a reference into Font. A name without a prefix is a method.
  if (starts_with_letters(name, "GET-")) {
    member_.kind = kCallPropertyGet;
    skip = 4;
  } else if (starts_with_letters(name, "SET-")) {
    member_.kind = kCallPropertyPut;
    skip = 4;
  } else if (starts_with_letters(name, "SETREF-")) {
    member_.kind = kCallPropertyPutReference;
    skip = 7;
  } else if (!name.empty() && name[0] == '\\') {
    // A leading backslash is dropped and the rest taken literally, so \GET-Width calls a method
    // that is really named GET-Width.
    skip = 1;
  }
  std::u16string wide;
  if (!program_text_to_utf16(std::string_view(name).substr(skip), false, mode_, wide)) {
    // A name that cannot be converted to UTF-16 cannot exist in the server either, so it is
    // reported like one the server does not know.
    return report_com_error(report_, kUnknownName, nullptr);
  }
  const char16_t* names[1] = {wide.c_str()};
  PCB* pcb = area_->pcb;
  bool locked = pcb->single_thread != 1;
  if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, kNamesLock, nullptr);
  Result result = object_->ids_of_names(kNullId, names, 1, kUserDefaultLocale, &member_.id);
  // Unlocked before the result is examined, because the report below may end the run or pass
  // control to the program's handler.
  if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, kNamesLock, nullptr);
  if (failed(result)) return report_com_error(report_, result, nullptr);
  return kConverted;
}

int32_t Call::pass(uint32_t i) {
  const ITEM_ATTRIBUTE* item = attribute(i);
  Variant& element = arguments_.of_parameter(i);
  if (item->passing_flags & ITEM_PASS_OMITTED) {
    // With this option an omitted argument stays as allocated; otherwise it becomes an error value
    // of "parameter not found", COM's usual mark for an optional argument left out.
    if (area_->pcb->com_options & PCB_COM_OMITTED_EMPTY) return kConverted;
    element.type = kVtError;
    element.error = static_cast<int32_t>(kParameterNotFound);
    return kConverted;
  }
  void* data = request_.parameters[i];
  if (data == nullptr) end_run(area_->pcb, kInternalError);
  Variant value;
  variant_init(value);
  if (item->passing_flags & ITEM_PASS_RAW_VALUE) {
    uint16_t type = declared_type(i);
    // Indexed by the variant type: 2 takes 2 bytes, 3 and 4 take 4, and 5 to 7 take 8. Types 0 and
    // 1 have no width and are refused by the range test below, which also keeps the index inside
    // the table.
    static constexpr size_t kWidth[] = {0, 0, 2, 4, 4, 8, 8, 8};
    if (type < kVtI2 || type > kVtDate) {
      // Freed by hand, because end_run does not return and the destructor may not get to run.
      arguments_.free();
      end_run(area_->pcb, kInternalError);
    }
    std::memcpy(value.bytes, data, kWidth[type]);
    value.type = type;
  } else {
    int32_t result;
    if (bound() && declared_type(i) != kVtVariant) {
      // The declared type is set beforehand and the item converted to it; an argument declared as
      // a variant takes the type that suits the item instead.
      value.type = declared_type(i);
      result = item_to_preset_variant(rcb_, conversion(item, data), value);
    } else {
      result = item_to_new_variant(rcb_, conversion(item, data), value);
    }
    // The element is still unfilled here; those of earlier parameters are released by the
    // destructor of arguments_.
    if (result != kConverted) return conversion_failed(result, i + 1);
  }
  return place(i, value);
}

// Takes over `value`: afterwards the element or its cell owns it, and when no cell can be had it
// is cleared here. The caller must not clear it again.
int32_t Call::place(uint32_t i, Variant& value) {
  Variant& element = arguments_.of_parameter(i);
  // A parameter declared as a variant gets the address of a whole variant, so the server may
  // change the type as well as the value.
  if (bound() && declared_type(i) == kVtVariant && value.type != kVtEmpty) {
    auto* cell = static_cast<Variant*>(arguments_.cell(sizeof(Variant)));
    if (cell == nullptr) {
      clear_unless_array(value);
      return report_.no_storage();
    }
    *cell = value;
    element.type = kVtVariant | kVtByRef;
    element.pointer = cell;
    return kConverted;
  }
  // A property put passes the value itself, since nothing is written back after one. An empty
  // value has no contents to refer to.
  if (is_put() || value.type == kVtEmpty) {
    element = value;
    return kConverted;
  }
  void* cell = arguments_.cell(cell_size(value.type));
  if (cell == nullptr) {
    clear_unless_array(value);
    return report_.no_storage();
  }
  if (value.type == kVtDecimal) {
    Decimal whole = decimal_of(value);
    std::memcpy(cell, &whole, sizeof whole);
  } else {
    // Copies the full 8 bytes whatever the type; a 2-byte integer occupies the first two and the
    // rest is not looked at. For a string or an interface this moves the address, and with it the
    // ownership, into the cell.
    std::memcpy(cell, value.bytes, sizeof(void*));
  }
  element.type = value.type | kVtByRef;
  element.pointer = cell;
  return kConverted;
}

// Runs after a successful call that was not a property put, and brings what the server changed
// back into the USING items.
int32_t Call::write_back() {
  for (uint32_t i = 0; i < list_->count; ++i) {
    const ITEM_ATTRIBUTE* item = attribute(i);
    Variant& element = arguments_.of_parameter(i);
    if ((item->passing_flags & (ITEM_PASS_OMITTED | ITEM_PASS_NOT_WRITTEN_BACK | ITEM_PASS_NOT_WRITTEN_BACK_TOO)) ||
        element.type == kVtEmpty) {
      continue;
    }
    void* data = request_.parameters[i];
    if (names_class(*item, pool_, "*OLE-ARRAY")) {
      auto* reference = static_cast<OBJECT_REFERENCE*>(data);
      if (auto* own = data_of<OLE_ARRAY_DATA>(reference->header)) {
        // The argument still holds the object's own array, which the server changed in place, so
        // there is nothing to convert.
        if (own->array == array_in(element)) continue;
        own->array = nullptr;  // the server replaced it; the new one comes with a new object
      }
    } else if (names_class(*item, pool_, "*OLE")) {
      auto* reference = static_cast<OBJECT_REFERENCE*>(data);
      if (auto* own = data_of<OLE_INSTANCE_DATA>(reference->header)) {
        Kept kept = holds_interface(element, own->interface);
        if (kept == Kept::kFailed) return report_.parameter_error(ParameterError::kConversion, i + 1);
        // The same interface came back, so the item keeps its present object and no new one is
        // made for it.
        if (kept == Kept::kYes) continue;
      }
    }
    int32_t result = variant_into_item(rcb_, conversion(item, data), element);
    if (result != kConverted) return conversion_failed(result, i + 1);
    // The item's new object has a copy of an array the server put into
    // the argument; the server's goes with the argument.
    if ((element.type & kVtArray) && (element.type & kVtByRef) && element.pointer != nullptr) {
      auto** cell = static_cast<SafeArray**>(element.pointer);
      safe_array_destroy(*cell);
      *cell = nullptr;
    } else if (element.type == (kVtVariant | kVtByRef) && element.pointer != nullptr &&
               (static_cast<Variant*>(element.pointer)->type & kVtArray)) {
      // This also leaves the inner variant empty, so that freeing the arguments later finds no
      // array in it.
      variant_clear(*static_cast<Variant*>(element.pointer));
    }
  }
  return kConverted;
}

int32_t Call::run() {
  if (int32_t result = find_member(); result != kConverted) return result;
  if (!arguments_.allocate()) return report_.no_storage();
  for (uint32_t i = 0; i < list_->count; ++i) {
    // The returns from here on need no cleanup of the arguments: the destructor of arguments_
    // releases those already passed.
    if (int32_t result = pass(i); result != kConverted) return result;
  }
  bool returning = (list_->flags & OLE_RETURNING_GIVEN) != 0;
  // Tested before the call, so that the server does not carry out a method whose result could not
  // be stored.
  if (returning && (request_.returning == nullptr || attribute_at(list_, list_->count) == nullptr)) {
    arguments_.free();
    end_run(area_->pcb, kInternalError);
  }
  // COM wants the new value of a property put as a named argument with this id. Named arguments
  // come first in the array, and because of the reverse order that is the last USING item: for
  // SET-Item with an index and a value, elements()[0] is the value.
  int32_t put_name = kPropertyPutArgument;
  DispatchParameters parameters{arguments_.elements(), is_put() ? &put_name : nullptr, list_->count,
                                is_put() ? 1u : 0u};
  Variant result_value;
  variant_init(result_value);
  ResultOnUnwind release_on_unwind(result_value);
  ExceptionInfo info{};
  uint32_t argument_error = 0;
  Result result = object_->invoke(member_.id, kNullId, kUserDefaultLocale, member_.kind, &parameters,
                                  returning ? &result_value : nullptr, &info, &argument_error);
  if (failed(result)) {
    // Cells and result are released before the report, which may end the run without coming back.
    // The exception information is kept, since the report still needs its strings.
    arguments_.free();
    variant_clear(result_value);
    return report_com_error(report_, result, &info);
  }
  if (!is_put()) {
    if (int32_t back = write_back(); back != kConverted) {
      // The server's result has not been stored yet at this point and would otherwise be lost with
      // its storage.
      variant_clear(result_value);
      return back;
    }
  }
  arguments_.free();
  if (!returning) {
    variant_clear(result_value);
    return kConverted;
  }
  const ITEM_ATTRIBUTE* item = attribute(list_->count);
  int32_t stored = variant_into_item(rcb_, conversion(item, request_.returning), result_value);
  if (stored != kConverted) {
    // No new object took the result, so it is cleared together with any array; after a successful
    // store an array is left to the object that received it.
    variant_clear(result_value);
    if (stored == kConversionNoStorage) return report_.no_storage();
    if (stored == kNotConvertible) return report_.parameter_error(ParameterError::kConversion, kReturningItem);
    end_run(area_->pcb, kInternalError);
  }
  clear_unless_array(result_value);
  return kConverted;
}

}  // namespace

int32_t late_bound_call(Reporter& report, const INVOKE_REQUEST& request, Dispatch* object) {
  Call call(report, request, object);
  return call.run();
}

}  // namespace automation
