// The object requests: each sends its fields, runs the request and maps
// the runtime's status onto the caller's answers.
#include <algorithm>
#include <cstring>

#include "debugger/engine/operands/syntax/codepage_texts.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_requests/request_exchange.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// Each set is in the order write, read, status. rtq_exchange raises the first two; the functions
// below raise the third for a status they do not know.
constexpr request_errors kClassNameErrors{11930, 11931, 11932};
constexpr request_errors kObjectDataErrors{11934, 11935, 11936};
constexpr request_errors kFactoryDataErrors{11938, 11939, 11940};
constexpr request_errors kObjectStepErrors{11942, 11943, 11944};
constexpr request_errors kSetObjectErrors{11945, 11946, 11947};
constexpr request_errors kCompareErrors{11949, 11950, 11951};
constexpr request_errors kCheckClassErrors{11953, 11954, 11955};

constexpr uint8_t kClassIndicator = 0x80;
constexpr uint8_t kFirstFlag = 0x40;
constexpr uint8_t kSecondFlag = 0x20;
constexpr int kSkipped = 3;

template <typename T>
T* debuggee_pointer(uint64_t address) {
  // The address belongs to the debuggee's memory. The pointer is only a value to carry in the
  // request block and must not be dereferenced in the engine.
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

DEBUG_REQUEST request_of(uint16_t code) {
  // Value-initialised, so a field an operation does not set goes out as zero or null.
  DEBUG_REQUEST request{};
  request.code = code;
  return request;
}

// Prepares, sends and reads back: 0 with the answer, else the result.
int ask(DEBUG_REQUEST& request, const name_record* name, const request_errors& errors) {
  // rtq_prepare has to come first: rtq_exchange takes the block's address from the debuggee state
  // without checking that there is one.
  if (int prepared = rtq_prepare(); prepared != 0) return prepared;
  return rtq_exchange(request, name, errors);
}

// Statuses 1 and 2 as the request's refusals 1 and 2.
int first_two(const DEBUG_REQUEST& request, const request_errors& errors) {
  // Callers have already dealt with DEBUG_STATUS_DONE. Anything but 1 or 2 ends the call here, so
  // control never runs off the end of the function.
  if (request.status == 1 || request.status == 2) return request.status;
  svc_abort(errors.status);
}

// The answer's UTF-8 class name as an ANSI name record in `pool`. A length
// past the answer's field is the debuggee's damage: the name is cut there.
int class_name_record(const DEBUG_REQUEST& request, uint16_t pool, name_record** name) {
  // The length comes from the debuggee, so it is capped at one byte less than the field before it
  // sizes the allocation and the copy.
  const size_t length = std::min<size_t>(request.class_name_length, sizeof request.class_name - 1);
  char* utf8 = static_cast<char*>(svc_alloc(static_cast<uint32_t>(length + 1), kWorkPool, 1, 0));
  if (utf8 == nullptr) return kEngineShortOfMemory;
  std::memcpy(utf8, request.class_name, length);
  utf8[length] = '\0';
  char* ansi = nullptr;
  const int converted = svc_convert_codepage(kUtf8ToAnsi, utf8, &ansi, nullptr);
  // Freed before the result is looked at, so a failed conversion does not leave it behind.
  svc_free(utf8);
  if (converted != 0) return kEngineShortOfMemory;
  *name = svc_make_name(static_cast<uint16_t>(std::strlen(ansi)), 0, ansi, pool);
  svc_free(ansi);
  return *name != nullptr ? 0 : kEngineShortOfMemory;
}

}  // namespace

int rtq_object_class_name(const object_reference& reference, uint16_t pool, name_record** name, uint16_t* kind) {
  DEBUG_REQUEST request = request_of(DEBUG_REQUEST_CLASS_NAME);
  request.first = reference;
  if (int asked = ask(request, nullptr, kClassNameErrors); asked != 0) return asked;
  if (request.status != DEBUG_STATUS_DONE) return first_two(request, kClassNameErrors);
  // *kind is written only once the name exists; on a refusal or a shortage it keeps the caller's
  // value.
  if (int made = class_name_record(request, pool, name); made != 0) return made;
  *kind = request.not_national;
  return 0;
}

int rtq_object_data(const object_reference& reference, const name_record* item, uint64_t* address) {
  DEBUG_REQUEST request = request_of(DEBUG_REQUEST_MEMBER_ADDRESS);
  request.first = reference;
  if (int asked = ask(request, item, kObjectDataErrors); asked != 0) return asked;
  // The runtime's status 1 becomes the caller's answer 3; every other status but done ends the
  // call.
  if (request.status == 1) return 3;
  if (request.status != DEBUG_STATUS_DONE) svc_abort(kObjectDataErrors.status);
  *address = reinterpret_cast<uintptr_t>(request.member);
  return 0;
}

// The runtime's answer is inverted: an answer of 0 means the item is there and gives *found 1, any
// other gives 0. *found is untouched unless the result is 0.
int rtq_factory_data(const object_reference& reference, const name_record* item, uint16_t* found) {
  DEBUG_REQUEST request = request_of(DEBUG_REQUEST_MEMBER_TEST);
  request.first = reference;
  if (int asked = ask(request, item, kFactoryDataErrors); asked != 0) return asked;
  if (request.status != DEBUG_STATUS_DONE) return first_two(request, kFactoryDataErrors);
  *found = request.answer == 0 ? 1 : 0;
  return 0;
}

// Two fields of the request travel both ways. `first` goes out with just the object's header set
// and comes back as the finished reference; `operand` goes out as the mode and comes back, with
// status 1, as the detail. *result is written only when the request is done, while *detail is set
// to 0 for every status the runtime returns.
int rtq_object_step(uint64_t object, uint16_t mode, object_reference* result, uint16_t* detail) {
  DEBUG_REQUEST request = request_of(DEBUG_REQUEST_INSTANCE);
  request.first.header = debuggee_pointer<OBJECT_HEADER>(object);
  request.operand = mode;
  if (int asked = ask(request, nullptr, kObjectStepErrors); asked != 0) return asked;
  *detail = 0;
  switch (request.status) {
    case DEBUG_STATUS_DONE: *result = request.first; return 0;
    case 1: *detail = static_cast<uint16_t>(request.operand); return 1;
    case 2: return 2;
    default: svc_abort(kObjectStepErrors.status);
  }
}

int rtq_set_object(uint64_t target, uint64_t value, uint16_t mode, const name_record* class_name) {
  constexpr uint16_t kNoName = 2;
  DEBUG_REQUEST request = request_of(DEBUG_REQUEST_SET_REFERENCE);
  request.cell = debuggee_pointer<OBJECT_REFERENCE>(target);
  request.first.header = debuggee_pointer<OBJECT_HEADER>(value);
  request.sub_code = mode;
  // Mode 2 drops the class name even if the caller gave one. In the other modes a null class_name
  // also sends none, as rtq_exchange skips a null name.
  if (int asked = ask(request, mode == kNoName ? nullptr : class_name, kSetObjectErrors); asked != 0) return asked;
  if (request.status != DEBUG_STATUS_DONE) svc_abort(kSetObjectErrors.status);
  return 0;
}

int rtq_compare_objects(const object_reference& first, const object_reference& second, uint16_t* equal) {
  DEBUG_REQUEST request = request_of(DEBUG_REQUEST_COMPARE);
  request.first = first;
  request.second = second;
  if (int asked = ask(request, nullptr, kCompareErrors); asked != 0) return asked;
  // Statuses up to 3 are answers about the references and go to the caller unchanged. Unlike the
  // item and conformance tests, a non-zero answer here means yes.
  if (request.status > 3) svc_abort(kCompareErrors.status);
  if (request.status != DEBUG_STATUS_DONE) return request.status;
  *equal = request.answer != 0 ? 1 : 0;
  return 0;
}

int rtq_check_class(const object_reference& reference, const void* class_indicator, uint16_t factory,
                    uint16_t exactly, uint16_t skip, uint32_t class_record, const name_record* class_name,
                    uint16_t* conforms) {
  // Decided before rtq_prepare, so it gives 3 even when requests are impossible, and leaves
  // *conforms as it was.
  if (skip != 0) return kSkipped;
  DEBUG_REQUEST request = request_of(DEBUG_REQUEST_CONFORMANCE);
  request.first = reference;
  // The indicator's contents are not read; only whether it is null counts. With an indicator and
  // `factory` set the flags are 0x80 | 0x40 = 0xC0; with no indicator but both declaration flags
  // they are 0x60.
  request.flags = static_cast<uint8_t>((class_indicator != nullptr ? kClassIndicator : 0) |
                                       (factory != 0 ? kFirstFlag : 0) | (exactly != 0 ? kSecondFlag : 0));
  if (class_indicator != nullptr) request.operand = class_record;
  // The class goes out one way only: as its record in `operand` with the indicator, else by name
  // with `operand` left 0. An answer of 0 means it conforms, so *conforms is the inverse.
  const name_record* name = class_indicator != nullptr ? nullptr : class_name;
  if (int asked = ask(request, name, kCheckClassErrors); asked != 0) return asked;
  if (request.status == 1) return 1;
  if (request.status != DEBUG_STATUS_DONE) svc_abort(kCheckClassErrors.status);
  *conforms = request.answer == 0 ? 1 : 0;
  return 0;
}

}  // namespace debugengine
