// QTR9OCHK: whether an automation object supports an interface (asked for
// it) or belongs to a class (its own type information is the class, or the
// default dispatch interface of that class in the same type library). A
// failed check issues 222 (937 when a call runs out of memory) with the
// expected name and ends the run unit. Every interface and attribute block
// obtained is given back before the next step.

#include <cstring>
#include <optional>
#include <string>

#include "platform/com/com_objects.h"
#include "platform/os/codepages/code_page.h"
#include "runtime/core/objects/object_blocks.h"
#include "runtime/entries/objverify.h"

namespace objverify {
namespace {

using namespace platform::com;

enum class Outcome { kPasses, kFails, kNoMemory };

Outcome failure(Result result) { return result == kOutOfMemory ? Outcome::kNoMemory : Outcome::kFails; }

// An interface held until the scope ends.
template <typename Interface>
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (pointer_ != nullptr) pointer_->release();
  }
  Interface** out() { return &pointer_; }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// The attributes of a type, given back when the scope ends.
class Attributes {
 public:
  explicit Attributes(TypeInfo* info) : info_(info) {}
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  ~Attributes() {
    if (attributes_ != nullptr) info_->release_type_attributes(attributes_);
  }
  Result fetch() { return info_->type_attributes(&attributes_); }
  const TypeAttributes* operator->() const { return attributes_; }

 private:
  TypeInfo* info_;
  TypeAttributes* attributes_ = nullptr;
};

Outcome interface_check(Dispatch* object, const Guid& expected) {
  Unknown* found = nullptr;
  Result result = object->query_interface(expected, &found);
  if (failed(result)) return failure(result);
  if (found != nullptr) found->release();
  return Outcome::kPasses;
}

// A failed call while walking the library: the type is skipped, unless
// the call ran out of memory.
std::optional<Outcome> skipped(Result result) {
  return result == kOutOfMemory ? std::optional(Outcome::kNoMemory) : std::nullopt;
}

// A class of the library with the expected identifier decides by its first
// implemented interface; nothing when this type does not decide.
std::optional<Outcome> library_class(TypeLib* library, uint32_t index, const Guid& expected, const Guid& own) {
  Held<TypeInfo> type;
  Result result = library->type_info(index, type.out());
  if (failed(result)) return skipped(result);
  Attributes attributes(type.get());
  if (failed(result = attributes.fetch())) return skipped(result);
  if (attributes->kind != TypeKind::kCoclass || !same_guid(attributes->guid, expected)) return std::nullopt;
  uint32_t reference = 0;
  Held<TypeInfo> implemented;
  result = type->implemented_type_reference(0, &reference);
  if (!failed(result)) result = type->referenced_type_info(reference, implemented.out());
  if (failed(result)) return skipped(result);
  Attributes interface_attributes(implemented.get());
  if (failed(result = interface_attributes.fetch())) return skipped(result);
  if (interface_attributes->kind != TypeKind::kDispatch) return std::nullopt;
  return same_guid(interface_attributes->guid, own) ? Outcome::kPasses : Outcome::kFails;
}

Outcome class_check(Dispatch* object, const Guid& expected) {
  Held<TypeInfo> info;
  Result result = object->type_info(0, 0, info.out());
  if (failed(result)) return failure(result);
  Attributes own(info.get());
  if (failed(result = own.fetch())) return failure(result);
  if (own->kind == TypeKind::kCoclass) return same_guid(own->guid, expected) ? Outcome::kPasses : Outcome::kFails;
  Held<TypeLib> library;
  uint32_t index = 0;
  if (failed(result = info->containing_type_lib(library.out(), &index))) return failure(result);
  uint32_t count = library->type_info_count();
  for (uint32_t i = 0; i < count; ++i) {
    if (std::optional<Outcome> decided = library_class(library.get(), i, expected, own->guid)) return *decided;
  }
  return Outcome::kFails;
}

// The automation interface an "*OLE" object keeps in its data; null for a
// null reference, an object without data or one that wraps nothing.
Dispatch* automation_interface(const OBJECT_CHECK_REQUEST* request) {
  if (request->reference_item == nullptr) return nullptr;
  auto* header = static_cast<OBJECT_HEADER*>(request->reference_item[0]);
  if (header == nullptr || header->data == nullptr) return nullptr;
  Dispatch* object = nullptr;
  std::memcpy(&object, reinterpret_cast<const uint8_t*>(header->data) + OBJECT_DATA_HEAD, sizeof object);
  return object;
}

// The expected name as messages show it: as it is for an ANSI program,
// otherwise converted from UTF-8 with "_" for characters the code page lacks.
std::string message_text(const PROGRAM_CONTROL_AREA* area, const OBJECT_CHECK_REQUEST* request) {
  std::string name(request->expected_name != nullptr ? request->expected_name : "",
                   request->expected_name != nullptr ? request->expected_name_length : 0);
  if ((area->code_set & 0x1F) == CODE_SET_ANSI) return name;
  return platform::os::utf8_to_ansi_with_default(name, '_');
}

// The message text in a work area of the run unit; null when none can be had.
char* work_area_text(PROGRAM_CONTROL_AREA* area, const OBJECT_CHECK_REQUEST* request) {
  std::string text = message_text(area, request);
  void* work = nullptr;
  area->pcb->vector.QTR1TMEM(area->rcb, MEM_ALLOCATE_ZEROED, &work, static_cast<uint32_t>(text.size() + 1));
  if (work != nullptr) std::memcpy(work, text.data(), text.size());
  return static_cast<char*>(work);
}

// The message, then the end of the run unit with its number; the work area
// is freed before.
[[noreturn]] void end_with(PROGRAM_CONTROL_AREA* area, const OBJECT_CHECK_REQUEST* request, uint32_t number) {
  PCB* pcb = area->pcb;
  void* work = work_area_text(area, request);
  pcb->vector.QTR1MESS(pcb, number, 1, 1, work != nullptr ? static_cast<const char*>(work) : "");
  if (work != nullptr) pcb->vector.QTR1TMEM(area->rcb, MEM_FREE, &work, 0);
  pcb->vector.QTR1ABND(pcb, 0, static_cast<int32_t>(number));
  __builtin_unreachable();
}

}  // namespace
}  // namespace objverify

void QTR9OCHK(PROGRAM_CONTROL_AREA* area, const OBJECT_CHECK_REQUEST* request) {
  using namespace objverify;
  Dispatch* object = automation_interface(request);
  if (object == nullptr) return;
  Guid expected;
  std::memcpy(expected.bytes, request->expected_id, sizeof expected.bytes);
  Outcome outcome = (request->mode & OBJECT_CHECK_CLASS) ? class_check(object, expected)
                                                         : interface_check(object, expected);
  if (outcome == Outcome::kPasses) return;
  end_with(area, request, outcome == Outcome::kNoMemory ? OBJECT_CHECK_NO_MEMORY : OBJECT_CHECK_FAILED);
}
