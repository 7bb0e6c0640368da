// A COM client's call of a member of a COBOL object (QTR9CBDM request 8):
// the member's name from the type information, the COBOL method bound by
// that name (a property get or put by "_GET_" or "_SET_" and the name), the
// client's arguments made the method's parameters by the method's compiled
// argument list, the call, the by-reference arguments written back, an
// exception the method raised reported, and the RETURNING item stored into
// the client's result.
#include <cstring>
#include <optional>
#include <string>

#include "objects/automation/ole_requests.h"
#include "objects/comserver/cobol_calls.h"
#include "objects/units/argument_list.h"
#include "platform/com/dispatch_call.h"
#include "platform/os/codepages/code_page.h"
#include "runtime/core/memory_requests.h"
#include "runtime/core/run_unit_control_block.h"

namespace comserver {
namespace {

namespace com = platform::com;
using automation::ARGUMENT_LIST;
using automation::ITEM_ATTRIBUTE;

enum : int32_t { kBindForRuntime = 8, kBindForLibraries = 12 };
enum : uint8_t { kPlainMethod = 0, kPropertyGet = 0x20, kPropertyPut = 0x40 };
constexpr uint8_t kWrapObjects = automation::OLE_OPTION_WRAP_COBOL_OBJECT;
// The USING parameters a call from COM can pass.
constexpr uint32_t kMostParameters = 16;

intptr_t word(const void* address) { return reinterpret_cast<intptr_t>(address); }

[[noreturn]] void internal_error(PCB* pcb) {
  pcb->vector.QTR1ABND(pcb, 0, 9999);
  __builtin_unreachable();
}

// How the receiver's class was compiled: its names and alphanumeric data
// in UTF-8, or in the ANSI code page.
struct CharacterMode {
  bool unicode;
  uint8_t code_set() const { return unicode ? automation::OLE_CODE_SET_UNICODE : automation::OLE_CODE_SET_ANSI; }
};

// The member's name as the class's methods are named; nothing when the
// type information has none or it has no form in the class's code set.
std::optional<std::string> member_name(com::TypeInfo* type, int32_t member, CharacterMode mode) {
  if (type == nullptr) return std::nullopt;
  char16_t* names[1] = {nullptr};
  uint32_t count = 0;
  if (com::failed(type->names(member, names, 1, &count)) || count != 1) return std::nullopt;
  std::u16string wide(names[0], com::bstr_length(names[0]));
  com::bstr_free(names[0]);
  return mode.unicode ? platform::os::utf16_to_utf8(wide) : platform::os::utf16_to_ansi(wide);
}

// What the Invoke flags ask for.
struct Wanted {
  int32_t refusal = kCallDone;          // non-zero: the call is refused with it
  uint8_t kind = kPlainMethod;
  bool may_fall_back = false;           // a method call that may be a property get
};
Wanted wanted_by(uint32_t flags, const com::DispatchParameters& parameters) {
  bool named = parameters.named_count != 0;
  switch (flags) {
    case com::kCallMethod | com::kCallPropertyGet:
      return named ? Wanted{kCallNamedArguments} : Wanted{kCallDone, kPlainMethod, true};
    case com::kCallMethod: return named ? Wanted{kCallNamedArguments} : Wanted{kCallDone, kPlainMethod};
    case com::kCallPropertyGet: return named ? Wanted{kCallNamedArguments} : Wanted{kCallDone, kPropertyGet};
    case com::kCallPropertyPut:
      if (parameters.count == 1 && parameters.named_count == 1 && parameters.named_ids != nullptr &&
          parameters.named_ids[0] == com::kPropertyPutArgument) {
        return Wanted{kCallDone, kPropertyPut};
      }
      return Wanted{kCallMemberNotFound};
    default: return Wanted{kCallMemberNotFound};
  }
}

struct BoundMethod {
  BIND_REQUEST request;
  const ARGUMENT_LIST* arguments;
  const uint8_t* name_pool;
};

bool bind_method(PCB* pcb, RCB* rcb, OBJECT_HEADER* receiver, const std::string& name, uint8_t kind, BoundMethod& bound) {
  bound.request = BIND_REQUEST{};
  bound.request.by_name = BIND_BY_NAME;
  bound.request.name_attributes = kind;
  bound.request.name = name.data();
  bound.request.name_length = static_cast<uint32_t>(name.size());
  bound.request.header = receiver;
  if (pcb->vector.QTR2BIND(word(rcb), kind == kPlainMethod ? kBindForRuntime : kBindForLibraries,
                           word(&bound.request), 0, 0, 0, 0, 0) != 0) {
    return false;
  }
  const OBJECT_DATA_AREA* data = receiver->data;
  const METHOD_SIGNATURE* signature =
      object_units::bound_signature(data, bound.request.class_index, bound.request.parameter_offset);
  if (signature == nullptr) return false;
  bound.arguments = object_units::argument_list_of(signature);
  bound.name_pool = object_units::bound_class(data, bound.request.class_index)->ccb;
  return true;
}

// The RETURNING area's size: the item's length (bits for a bit Boolean),
// at least a native reference for an object reference.
uint32_t returning_room(const ITEM_ATTRIBUTE& item) {
  uint32_t length = item.code == automation::ITEM_CODE_BOOLEAN_BIT ? (item.length + 7) / 8 : item.length;
  if (item.code == automation::ITEM_CODE_OBJECT_REFERENCE && length < sizeof(OBJECT_REFERENCE)) {
    length = sizeof(OBJECT_REFERENCE);
  }
  return length;
}

bool untyped_reference(const ITEM_ATTRIBUTE& item) {
  return item.code == automation::ITEM_CODE_OBJECT_REFERENCE && (item.flags & automation::ITEM_TYPED_OBJECT) == 0;
}

// The parameters' area of one call, made from the client's arguments and
// freed when the call is over.
class ParameterArea {
 public:
  ParameterArea(PCB* pcb, object_units::UnitContext& unit, const BoundMethod& bound,
                com::DispatchParameters* parameters, CharacterMode mode)
      : pcb_(pcb), unit_(unit), bound_(bound), parameters_(parameters), mode_(mode) {}
  ParameterArea(const ParameterArea&) = delete;
  ParameterArea& operator=(const ParameterArea&) = delete;
  ~ParameterArea() {
    if (pointers_ == nullptr) return;
    automation::AREA_RELEASE_REQUEST request{pointers_, bound_.arguments};
    pcb_->vector.QTR9OCNV(word(unit_.area->rcb), automation::OCNV_FREE_PARAMETER_AREA, word(&request), 0, 0, 0, 0,
                          0);
  }
  // Conversion request 20 (make) or 24 (write back): 0, or -1 or -2 with
  // the failing argument's number in the client's cell.
  int32_t convert(int32_t conversion, uint32_t* argument_error) {
    if (bound_.arguments->count == 0) return kCallDone;
    automation::ARGUMENTS_CONVERSION_REQUEST request{
        bound_.arguments, conversion == automation::OCNV_INTO_PARAMETER_AREA ? static_cast<void*>(&pointers_)
                                                                             : static_cast<void*>(pointers_),
        parameters_,      0,
        bound_.name_pool, mode_.code_set(),
        kWrapObjects,     0,
        0};
    auto result = static_cast<int32_t>(
        pcb_->vector.QTR9OCNV(word(unit_.area), conversion, word(&request), 0, 0, 0, 0, 0));
    if (result == kCallDone) return result;
    if (result != kCallNoStorage && result != kCallTypeMismatch) internal_error(pcb_);
    if (argument_error != nullptr) *argument_error = request.failed_argument;
    return result;
  }
  void* parameter(uint32_t index) const { return pointers_ == nullptr ? nullptr : pointers_[index]; }

 private:
  PCB* pcb_;
  object_units::UnitContext& unit_;
  const BoundMethod& bound_;
  com::DispatchParameters* parameters_;
  CharacterMode mode_;
  void** pointers_ = nullptr;
};

// Per-thread memory for the RETURNING item, zero-filled.
class ReturningArea {
 public:
  ReturningArea(RCB* rcb, uint32_t size) : rcb_(rcb) {
    if (rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &bytes_, size) != 0) {
      bytes_ = nullptr;
    }
  }
  ReturningArea(const ReturningArea&) = delete;
  ReturningArea& operator=(const ReturningArea&) = delete;
  ~ReturningArea() {
    if (bytes_ != nullptr) rcb_->pcb->vector.QTR1TMEM(rcb_, MEM_FREE, &bytes_, 0);
  }
  void* bytes() const { return bytes_; }

 private:
  RCB* rcb_;
  void* bytes_ = nullptr;
};

// The method's entry: the invocation block, the RETURNING area, then the
// parameters' addresses (unused places null).
using MethodCall = intptr_t (*)(METHOD_INVOCATION_BLOCK*, void*, void*, void*, void*, void*, void*, void*, void*,
                                void*, void*, void*, void*, void*, void*, void*, void*, void*);

void call_method(const BoundMethod& bound, OBJECT_HEADER* receiver, const ParameterArea& parameters,
                 const ITEM_ATTRIBUTE* returning, void* area) {
  METHOD_INVOCATION_BLOCK block{};
  block.flags = area != nullptr ? METHOD_CALL_WANTS_VALUE : 0;
  block.header = receiver;
  block.class_index = bound.request.class_index;
  void* p[kMostParameters];
  for (uint32_t i = 0; i < kMostParameters; ++i) p[i] = i < bound.arguments->count ? parameters.parameter(i) : nullptr;
  intptr_t result = reinterpret_cast<MethodCall>(bound.request.code)(&block, area, p[0], p[1], p[2], p[3], p[4],
                                                                     p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                                                                     p[12], p[13], p[14], p[15]);
  if (area == nullptr || (block.flags & METHOD_CALL_NO_VALUE) != 0) return;
  // Items of 1, 2, 4 and 8 bytes come back in the result register; an object
  // reference as its header's address with its class level in the block.
  if (returning->code == automation::ITEM_CODE_OBJECT_REFERENCE) {
    *static_cast<OBJECT_REFERENCE*>(area) =
        OBJECT_REFERENCE{reinterpret_cast<OBJECT_HEADER*>(result), block.returned_level};
  } else if (returning->length == 1 || returning->length == 2 || returning->length == 4 ||
             returning->length == 8) {
    std::memcpy(area, &result, returning->length);
  }
}

// After the call: the by-reference arguments written back, an exception
// reported, the RETURNING item stored into the client's result.
int32_t finish_call(PCB* pcb, object_units::UnitContext& unit, MEMBER_CALL_BLOCK& block, ParameterArea& area,
                    const ITEM_ATTRIBUTE* returning, void* item, const uint8_t* name_pool, CharacterMode mode) {
  if (int32_t written = area.convert(automation::OCNV_INTO_DISPATCH_PARAMETERS, block.argument_error);
      written != kCallDone) {
    // An exception the method raised goes with the failed call: left in
    // this program's record it would be reported by the next call.
    report_exception(pcb, unit, nullptr, mode.unicode);
    return written;
  }
  if (int32_t raised = report_exception(pcb, unit, block.exception, mode.unicode); raised != kCallDone) return raised;
  if (returning == nullptr) return kCallDone;
  if (untyped_reference(*returning)) return kCallNoResult;
  automation::CONVERSION_REQUEST request{returning, item, block.result, name_pool, mode.code_set(), kWrapObjects,
                                        0, 0};
  return pcb->vector.QTR9OCNV(word(unit.area), automation::OCNV_INTO_NEW_VARIANT, word(&request), 0, 0, 0, 0, 0) ==
                 0
             ? kCallDone
             : kCallNoResult;
}

}  // namespace

int32_t call_member(PCB* pcb, object_units::UnitContext& unit, MEMBER_CALL_BLOCK& block) {
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) return kCallNoRunUnit;
  RecordFields& record = fields_of(block.record);
  OBJECT_HEADER* receiver = record.object.header;
  if (receiver == nullptr || receiver->data == nullptr) return kCallMemberNotFound;
  CharacterMode mode{(receiver->data->block->flags & CLASS_NAMES_MASK) == CLASS_NAMES_UTF8};
  std::optional<std::string> name = member_name(record.type_info, block.member, mode);
  if (!name) return kCallMemberNotFound;

  com::DispatchParameters none{};
  com::DispatchParameters* parameters = block.parameters != nullptr ? block.parameters : &none;
  Wanted wanted = wanted_by(block.flags, *parameters);
  if (wanted.refusal != kCallDone) return wanted.refusal;
  BoundMethod bound{};
  const char* prefix = wanted.kind == kPropertyGet ? "_GET_" : wanted.kind == kPropertyPut ? "_SET_" : "";
  if (!bind_method(pcb, rcb, receiver, prefix + *name, wanted.kind, bound) &&
      !(wanted.may_fall_back && bind_method(pcb, rcb, receiver, "_GET_" + *name, kPropertyGet, bound))) {
    return kCallMemberNotFound;
  }
  uint32_t count = bound.arguments->count;
  if (count != parameters->count || count > kMostParameters) return kCallBadCount;

  ParameterArea area(pcb, unit, bound, parameters, mode);
  if (int32_t made = area.convert(automation::OCNV_INTO_PARAMETER_AREA, block.argument_error); made != kCallDone) {
    return made;
  }
  const ITEM_ATTRIBUTE* returning = nullptr;
  if (block.result != nullptr && (bound.arguments->flags & automation::OLE_RETURNING_GIVEN) != 0) {
    returning = automation::attribute_at(bound.arguments, count);
    if (returning == nullptr) internal_error(pcb);
  }
  std::optional<ReturningArea> result_area;
  if (returning != nullptr) {
    result_area.emplace(rcb, returning_room(*returning));
    if (result_area->bytes() == nullptr) return kCallNoStorage;
  }
  void* item = returning != nullptr ? result_area->bytes() : nullptr;
  call_method(bound, receiver, area, returning, item);
  int32_t result = finish_call(pcb, unit, block, area, returning, item, bound.name_pool, mode);
  // The RETURNING object reference is the method's to hand over: whatever
  // the client received (a COM object holding a reference of its own, or
  // nothing), the item's reference goes.
  if (returning != nullptr && returning->code == automation::ITEM_CODE_OBJECT_REFERENCE) {
    release_object(pcb, static_cast<OBJECT_REFERENCE*>(item));
  }
  return result;
}

}  // namespace comserver
