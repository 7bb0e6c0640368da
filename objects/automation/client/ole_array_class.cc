// QTR9OARY: the predefined class *OLE-ARRAY, one safe array an object owns:
// NEW makes it, GET-DATA and SET-DATA read and write an element by its
// indexes (from 1 in each dimension), GET-TYPE, GET-DIMENSION and GET-SIZE
// describe it.
#include <cstring>
#include <vector>

#include "objects/automation/automation.h"
#include "objects/automation/client/class_request.h"
#include "objects/automation/client/ole_objects.h"
#include "objects/automation/client/variant_items.h"

namespace automation {

using namespace platform::com;

namespace {

// A factory object is left alone, as it owns no array. The pointer is cleared after the array is
// destroyed, so releasing the same object again does nothing.
void release_array(void* const* pair) {
  if (is_factory_object(pair)) return;
  auto* data = reinterpret_cast<OLE_ARRAY_DATA*>(static_cast<char*>(pair[1]) + OBJECT_DATA_HEAD);
  if (data->array != nullptr) safe_array_destroy(data->array);
  data->array = nullptr;
}

CLASS_BLOCK* array_factory() { return ole_array_class().fai(); }

enum class ArrayMethod { kNew, kGetData, kSetData, kGetType, kGetDimension, kGetSize };

struct MethodShape {
  const char* name;
  ArrayMethod method;
  uint32_t least;   // USING values
  uint32_t most;
};
// The limits are checked before the values are converted. UINT32_MAX leaves the exact number to
// the method: make_array and indexes compare it with the number of dimensions. NEW needs at least
// 3: element type, number of dimensions and one size.
constexpr MethodShape kMethods[] = {
    {"NEW", ArrayMethod::kNew, 3, UINT32_MAX},           {"GET-DATA", ArrayMethod::kGetData, 1, UINT32_MAX},
    {"SET-DATA", ArrayMethod::kSetData, 2, UINT32_MAX},  {"GET-TYPE", ArrayMethod::kGetType, 0, 0},
    {"GET-DIMENSION", ArrayMethod::kGetDimension, 0, 0}, {"GET-SIZE", ArrayMethod::kGetSize, 1, 1},
};

// One call on the class or on one object. run fills shape_ first, then data_ (which stays null for
// NEW), then values_, with one variant for each USING item at the same position; the other methods
// rely on that order.
class ArrayRequest : public ClassRequest {
 public:
  using ClassRequest::ClassRequest;
  int32_t run(int32_t code);

 private:
  int32_t convert_parameters();
  int32_t make_array(Variant& result);
  // The element's indexes (lower bound + k - 1), parameters from `first`.
  int32_t indexes(uint32_t first, std::vector<int32_t>& at);
  int32_t get_data(Variant& result);
  int32_t set_data();
  int32_t integer(uint32_t i) const { return values_[i].i4; }

  const MethodShape* shape_ = nullptr;
  OLE_ARRAY_DATA* data_ = nullptr;
  std::vector<Variant> values_;
};

// Makes a 4-byte integer of each USING item except the first one of SET-DATA, which takes the
// array's element type. An omitted SET-DATA value stays an empty variant. Error positions count
// from 1, hence i + 1.
int32_t ArrayRequest::convert_parameters() {
  values_.assign(count(), Variant{});
  for (uint32_t i = 0; i < count(); ++i) {
    Variant& value = values_[i];
    variant_init(value);
    const ITEM_ATTRIBUTE* item = attribute(i);
    bool is_value = shape_->method == ArrayMethod::kSetData && i == 0;
    if (is_value && (item->passing_flags & ITEM_PASS_OMITTED)) continue;
    ItemConversion conversion{item, nullptr, name_pool_of(area()), mode(), 0};
    int32_t result;
    if (!is_value && (item->passing_flags & ITEM_PASS_RAW_VALUE)) {
      value.type = kVtI4;
      std::memcpy(&value.i4, parameter(i), sizeof value.i4);
      continue;
    }
    conversion.data = parameter(i);
    // An array of variants fixes no type for its elements, so the item decides the variant's type;
    // otherwise the type is set first and the item is converted to it.
    if (is_value && data_->element_type == kVtVariant) {
      result = item_to_new_variant(rcb(), conversion, value);
    } else {
      value.type = static_cast<uint16_t>(is_value ? data_->element_type : uint32_t{kVtI4});
      result = item_to_preset_variant(rcb(), conversion, value);
    }
    if (result == kNotConvertible) return fail(ErrorKind::kConversion, i + 1);
    if (result != kConverted) return fail(ErrorKind::kNoStorage);
  }
  return kConverted;
}

// Takes the type, the number of dimensions, then one size for each: with 2 dimensions of 4 and 5
// elements count() must be 4, and both lower bounds are 1.
int32_t ArrayRequest::make_array(Variant& result) {
  int32_t type = integer(0);
  if (type < kVtI2 || type > kVtUnknown) return fail(ErrorKind::kRange, 1);
  int32_t dimensions = integer(1);
  if (dimensions < 1 || static_cast<uint32_t>(dimensions) + 2 != count()) return fail(ErrorKind::kDimensions);
  std::vector<SafeArrayBound> bounds;
  bounds.reserve(static_cast<size_t>(dimensions));
  // The element counts are multiplied with a check: a product past what an
  // array can hold is a lack of storage, never a short array.
  uint64_t elements = 1;
  bool too_many = false;
  for (uint32_t d = 0; d < static_cast<uint32_t>(dimensions); ++d) {
    int32_t size = integer(d + 2);
    if (size < 0) return fail(ErrorKind::kRange, d + 3);
    // Dividing the limit, 268435455, avoids an overflow in the test itself: for 20000 by 20000 the
    // second step compares 20000 with 13421 and sets the flag. The loop goes on, so a later
    // negative size is still reported as a range error.
    if (size != 0 && elements > (UINT32_MAX / 16) / static_cast<uint64_t>(size)) too_many = true;
    elements *= static_cast<uint64_t>(size);
    bounds.push_back(SafeArrayBound{static_cast<uint32_t>(size), 1});
  }
  if (too_many) return fail(ErrorKind::kNoStorage);
  // Without a RETURNING item nothing would own the array, so the parameters are checked but no
  // array is made.
  if (!returning()) return kConverted;
  SafeArray* array = safe_array_create(static_cast<uint16_t>(type), bounds);
  if (array == nullptr) return fail(ErrorKind::kNoStorage);
  result.type = static_cast<uint16_t>(kVtArray | type);
  result.pointer = array;
  return kConverted;
}

// The indexes start at 0 for GET-DATA and at 1 for SET-DATA, whose value comes before them. With
// bounds 5 to 9 the program may pass 1 to 5, and 3 becomes 7. run has checked the least count, so
// count() - first can't wrap.
int32_t ArrayRequest::indexes(uint32_t first, std::vector<int32_t>& at) {
  uint32_t dimensions = data_->array->dimensions;
  if (count() - first != dimensions) return fail(ErrorKind::kDimensions);
  for (uint32_t d = 1; d <= dimensions; ++d) {
    int32_t lower = 0, upper = 0;
    if (Result r = safe_array_lower_bound(data_->array, d, &lower); failed(r)) return fail(ErrorKind::kCom, 1, r);
    if (Result r = safe_array_upper_bound(data_->array, d, &upper); failed(r)) return fail(ErrorKind::kCom, 1, r);
    int64_t k = integer(first + d - 1);
    // The subtraction is done in 64 bits because the distance between two 32-bit bounds may not
    // fit in 32. A dimension of size 0 accepts no index.
    if (k < 1 || k > static_cast<int64_t>(upper) - lower + 1) return fail(ErrorKind::kRange, first + d);
    at.push_back(static_cast<int32_t>(lower + k - 1));
  }
  return kConverted;
}

// The address safe_array_get and safe_array_put take for a value of the
// element type: the whole variant for variants and decimals, else its value.
void* value_address(Variant& value, uint16_t type) {
  return type == kVtVariant || type == kVtDecimal ? static_cast<void*>(&value) : static_cast<void*>(value.bytes);
}

int32_t ArrayRequest::get_data(Variant& result) {
  std::vector<int32_t> at;
  if (int32_t r = indexes(0, at); r != kConverted) return r;
  if (!returning()) return kConverted;
  auto type = static_cast<uint16_t>(data_->element_type);
  Result r = safe_array_get(data_->array, at, value_address(result, type));
  if (failed(r)) {
    variant_init(result);
    return fail(ErrorKind::kCom, 1, r);
  }
  // A decimal covers the whole variant, type field included, so the type is set only after the
  // read. A variant element brings its own type.
  if (type != kVtVariant) result.type = type;
  return kConverted;
}

int32_t ArrayRequest::set_data() {
  std::vector<int32_t> at;
  if (int32_t r = indexes(1, at); r != kConverted) return r;
  auto type = static_cast<uint16_t>(data_->element_type);
  Variant& value = values_[0];
  Result r = safe_array_put(data_->array, at, value_address(value, type));
  if (failed(r)) return fail(ErrorKind::kCom, 1, r);
  return kConverted;
}

int32_t ArrayRequest::run(int32_t code) {
  for (const MethodShape& shape : kMethods) {
    // NEW matches only in a class call and the others only on an object, so NEW sent to an
    // existing object ends as kNoMethod.
    if (name() == shape.name && ((shape.method == ArrayMethod::kNew) == (code == OLE_CODE_CLASS))) shape_ = &shape;
  }
  // Checked before shape_, so a target without object data is reported as kNoObject even when the
  // method name is unknown too.
  if (code == OLE_CODE_INSTANCE && data_of<OLE_ARRAY_DATA>(request().method->target) == nullptr) {
    return fail(ErrorKind::kNoObject);
  }
  if (shape_ == nullptr) return fail(ErrorKind::kNoMethod);
  if (int32_t r = prepare(ole_array_class(), PCB_COM_OLE_ARRAY_CLASS_READY); r != kConverted) return r;
  if (count() < shape_->least || count() > shape_->most) return fail(ErrorKind::kNumber, 1);
  if (shape_->method == ArrayMethod::kSetData && returning()) return fail(ErrorKind::kNumber, kReturningItem);
  if (code == OLE_CODE_INSTANCE) {
    data_ = data_of<OLE_ARRAY_DATA>(request().method->target);
    if (data_->array == nullptr) end_run(pcb(), kInternalError);
  }
  // Declared before the conversion so that every return below, also one from a half-done
  // conversion, clears the values.
  struct Cleared {
    std::vector<Variant>& values;
    ~Cleared() {
      for (Variant& value : values) clear_unless_array(value);
    }
  } cleared{values_};
  if (int32_t r = convert_parameters(); r != kConverted) return r;
  Variant result;
  variant_init(result);
  int32_t outcome = kConverted;
  switch (shape_->method) {
    case ArrayMethod::kNew: outcome = make_array(result); break;
    case ArrayMethod::kGetData: outcome = get_data(result); break;
    case ArrayMethod::kSetData: outcome = set_data(); break;
    case ArrayMethod::kGetType:
      result.type = kVtI4;
      result.i4 = static_cast<int32_t>(data_->element_type);
      break;
    case ArrayMethod::kGetDimension:
      result.type = kVtI4;
      result.i4 = data_->array->dimensions;
      break;
    case ArrayMethod::kGetSize: {
      int32_t dimension = integer(0), lower = 0, upper = 0;
      if (dimension < 1 || dimension > data_->array->dimensions) return fail(ErrorKind::kDimensions);
      if (Result r = safe_array_lower_bound(data_->array, static_cast<uint32_t>(dimension), &lower); failed(r)) {
        return fail(ErrorKind::kCom, 1, r);
      }
      if (Result r = safe_array_upper_bound(data_->array, static_cast<uint32_t>(dimension), &upper); failed(r)) {
        return fail(ErrorKind::kCom, 1, r);
      }
      result.type = kVtI4;
      // Bounds 1 to 4 give 4; an empty dimension has its upper bound one below the lower and gives
      // 0.
      result.i4 = upper - lower + 1;
      break;
    }
  }
  if (outcome != kConverted) return outcome;
  if (!returning()) {
    variant_clear(result);
    return kConverted;
  }
  return store_returning(result);
}

}  // namespace

PredefinedClass& ole_array_class() {
  static PredefinedClass type("*OLE-ARRAY", &array_factory, sizeof(OLE_ARRAY_DATA), &release_array);
  return type;
}

// Returns 0 when the object is made, -2 for lack of storage and -1 for any other failure, as the
// OLE_CODE_NEW_OBJECT case does.
int32_t new_array_object(RCB* rcb, OBJECT_REFERENCE* made) {
  return static_cast<int32_t>(rcb->pcb->vector.QTR9OARY(reinterpret_cast<intptr_t>(rcb), OLE_CODE_NEW_OBJECT,
                                                        reinterpret_cast<intptr_t>(made), 0, 0, 0, 0, 0));
}

}  // namespace automation

using namespace automation;

// The meaning of the first argument depends on the code: a PCB at process end, an RCB for a new
// object. An unknown code ends the run, with the PCB read through a PROGRAM_CONTROL_AREA.
extern "C" intptr_t QTR9OARY(intptr_t first, intptr_t code, intptr_t third, intptr_t, intptr_t, intptr_t, intptr_t,
                             intptr_t) {
  switch (code) {
    case OLE_CODE_INSTANCE:
    case OLE_CODE_CLASS:
      return run_class_request(first, third, [code](PROGRAM_CONTROL_AREA* area, INVOKE_REQUEST* request) {
        ArrayRequest work(area, request, kArrayClassText);
        return work.run(static_cast<int32_t>(code));
      });
    case OLE_CODE_PROCESS_END: {
      auto* pcb = reinterpret_cast<PCB*>(first);
      ole_array_class().release_at_end(pcb);
      // With the flag off, the next OLE_CODE_NEW_OBJECT links the class again.
      pcb->com_flags &= static_cast<uint16_t>(~PCB_COM_OLE_ARRAY_CLASS_READY);
      return 0;
    }
    case OLE_CODE_NEW_OBJECT: {
      auto* rcb = reinterpret_cast<RCB*>(first);
      if (!(rcb->pcb->com_flags & PCB_COM_OLE_ARRAY_CLASS_READY)) {
        rcb->pcb->services_used |= PCB_USED_COM;
        ole_array_class().link();
        rcb->pcb->com_flags |= PCB_COM_OLE_ARRAY_CLASS_READY;
      }
      Creation creation = create_object(rcb->pcb, ole_array_class(), reinterpret_cast<OBJECT_REFERENCE*>(third));
      return creation == Creation::kDone ? 0 : creation == Creation::kNoStorage ? -2 : -1;
    }
    default: end_run(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->pcb, kInternalError);
  }
}
