// QTR7LKLB: the questions a debugger asks inside the debugged process about
// object references: the class of an object, its members (the classes of
// its class list, by name), an instance for a factory, setting and
// comparing references, and conformance. The entry never ends the run: it
// answers with a status.
//
// An address the debugger hands over is read only once the object storage
// service knows it as the start of an object header: a stale or mistyped
// address gets the status of an invalid object instead of a fault in the
// debugged process.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/debugger/debugger_requests.h"
#include "runtime/core/objects/object_services.h"

namespace runcore {
namespace {

constexpr uint16_t kInvalidFirst = 1;
constexpr uint16_t kInvalidSecond = 2;
constexpr uint16_t kNoObject = 2;
constexpr size_t kLongestName = 255;

enum class Designates { kNull, kInvalid, kNoClass, kObject };

bool object_record(PCB* pcb, const OBJECT_HEADER* header) {
  const void* word = header;
  if (pcb->object_tables == nullptr ||
      pcb->vector.QTR1MOBJ(as_word(pcb), 24, as_word(&word), 0, 0, 0, 0, 0) != 0) {
    return false;
  }
  return std::memcmp(header->eye_catcher, "OCAE", 4) == 0 && (header->flags & OBJECT_IN_USE) != 0;
}

Designates designates(PCB* pcb, const OBJECT_REFERENCE& reference) {
  if (reference.header == nullptr) return Designates::kNull;
  if (!object_record(pcb, reference.header)) return Designates::kInvalid;
  const OBJECT_DATA_AREA* data = reference.header->data;
  if (data == nullptr || data->block == nullptr) return Designates::kNoClass;
  return Designates::kObject;
}

bool names_in_utf8(const CLASS_BLOCK* block) { return (block->flags & CLASS_NAMES_MASK) == CLASS_NAMES_UTF8; }

// A name of a class's CCB in UTF-8: ANSI names are converted, UTF-8 names
// are taken as they are.
std::string utf8_name(const CLASS_BLOCK* block, std::string_view name) {
  if (names_in_utf8(block)) return std::string(name);
  auto wide = platform::os::ansi_to_utf16(name);
  auto utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
  return utf8 ? *utf8 : std::string(name);
}

// The class-list entry of the object whose class is named, or -1.
int32_t member_index(const OBJECT_DATA_AREA* data, std::string_view name) {
  CLASS_LIST_ENTRY* entry = data->class_list;
  for (uint32_t i = 0; i < data->block->class_count; ++i, entry = next_entry(entry)) {
    if (entry->first == -1 && utf8_name(data->block, list_entry_name(data->block, entry)) == name) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

std::string_view request_name(const DEBUG_REQUEST* record) {
  if (record->name == nullptr) return {};
  return {record->name, record->name_length};
}

// The checks of the first reference that requests 2001 and 2003 share;
// a result when the request cannot go on.
std::optional<int32_t> refused_first(PCB* pcb, DEBUG_REQUEST* record) {
  switch (designates(pcb, record->first)) {
    case Designates::kInvalid: record->status = kInvalidFirst; return -1;
    case Designates::kNull: record->status = kNoObject; return 1;
    case Designates::kNoClass: record->status = kNoObject; return 2;
    case Designates::kObject: return std::nullopt;
  }
  return -1;
}

int32_t class_name(PCB* pcb, DEBUG_REQUEST* record) {
  if (auto refused = refused_first(pcb, record)) return *refused;
  const CLASS_BLOCK* block = record->first.header->data->block;
  std::string name = utf8_name(block, class_name_bytes(block));
  name.resize(std::min(name.size(), sizeof record->class_name - 1));
  record->not_national = names_in_utf8(block) ? 0 : 1;
  record->class_name_length = static_cast<uint16_t>(name.size());
  std::memcpy(record->class_name, name.c_str(), name.size() + 1);
  record->status = DEBUG_STATUS_DONE;
  return 0;
}

int32_t member_address(PCB* pcb, DEBUG_REQUEST* record) {
  record->member = nullptr;
  record->status = 1;
  if (designates(pcb, record->first) != Designates::kObject) return 1;
  OBJECT_DATA_AREA* data = record->first.header->data;
  int32_t index = member_index(data, request_name(record));
  if (index < 0) return 1;
  CLASS_LIST_ENTRY* entry = class_entry_at(data->block, static_cast<uint32_t>(index));
  if (entry->part_offset != 0) record->member = reinterpret_cast<char*>(data) + entry->part_offset;
  record->status = DEBUG_STATUS_DONE;
  return 1;
}

int32_t member_test(PCB* pcb, DEBUG_REQUEST* record) {
  if (auto refused = refused_first(pcb, record)) return *refused;
  record->answer = member_index(record->first.header->data, request_name(record)) >= 0 ? 0 : 1;
  record->status = DEBUG_STATUS_DONE;
  return 2;
}

int32_t instance_of_factory(PCB* pcb, DEBUG_REQUEST* record) {
  constexpr int32_t kResult = 3;
  OBJECT_REFERENCE& reference = record->first;
  Designates what = designates(pcb, reference);
  if (what == Designates::kObject && (reference.header->flags & OBJECT_FACTORY) == 0) {
    // An instance stands for itself.
    reference.class_index = 0;
    record->operand = 0;
    record->status = DEBUG_STATUS_DONE;
    return kResult;
  }
  if (what == Designates::kObject && record->operand == 1) {
    reference = OBJECT_REFERENCE{};
    record->status = 2;
    return kResult;
  }
  int32_t created = -1;
  OBJECT_REFERENCE instance{};
  if (what == Designates::kObject) {
    void* request[2] = {&reference, &instance};
    created = static_cast<int32_t>(pcb->vector.QTR1IOBJ(as_word(pcb), 16, as_word(request), 0, 0, 0, 0, 0));
  }
  if (created != 0) {
    reference = OBJECT_REFERENCE{};
    record->operand = created == -1 ? 1 : 2;
    record->status = 1;
    return kResult;
  }
  // The debugger holds no reference of its own to what it asked for.
  count_step(pcb, &instance.header->count, -1);
  reference = instance;
  record->status = DEBUG_STATUS_DONE;
  return kResult;
}

int32_t set_reference(PCB* pcb, RCB* rcb, DEBUG_REQUEST* record) {
  constexpr int32_t kResult = 4;
  if (record->sub_code > 2) return static_cast<int32_t>(record->sub_code) - 2;
  OBJECT_REFERENCE* cell = record->cell;
  Designates what = designates(pcb, record->first);
  if (cell == nullptr || what == Designates::kInvalid) {
    record->status = 1;
    return kResult;
  }
  OBJECT_HEADER* old_object = cell->header;
  OBJECT_HEADER* new_object = what == Designates::kNull ? nullptr : record->first.header;
  // The last reference to an object a method runs on cannot be dropped.
  if (old_object != nullptr && old_object != new_object && old_object->count == 1 && old_object->usage != 0) {
    record->status = 1;
    return kResult;
  }
  if (new_object != nullptr) count_step(pcb, &new_object->count, 1);
  cell->header = new_object;
  if (old_object != nullptr && count_step(pcb, &old_object->count, -1) == 0) {
    OBJECT_REFERENCE released{old_object, 0};
    delete_object(rcb, &released);
  }
  cell->class_index = 0;
  if (record->sub_code == 0 && what == Designates::kObject) {
    int32_t index = member_index(new_object->data, request_name(record));
    if (index >= 0) cell->class_index = static_cast<uint32_t>(index);
  }
  record->status = DEBUG_STATUS_DONE;
  return kResult;
}

int32_t compare_references(PCB* pcb, DEBUG_REQUEST* record) {
  Designates first = designates(pcb, record->first);
  Designates second = designates(pcb, record->second);
  record->status = static_cast<uint16_t>((first == Designates::kInvalid ? kInvalidFirst : 0) |
                                         (second == Designates::kInvalid ? kInvalidSecond : 0));
  bool first_object = first == Designates::kObject, second_object = second == Designates::kObject;
  bool same = first_object && second_object ? record->first.header == record->second.header
                                            : !first_object && !second_object;
  record->answer = same ? 1 : 0;
  return 5;
}

int32_t conformance(PCB* pcb, RCB* rcb, DEBUG_REQUEST* record) {
  constexpr int32_t kResult = 7;
  if (designates(pcb, record->first) == Designates::kInvalid) {
    record->status = kInvalidFirst;
    return -1;
  }
  if (record->flags & CONFORM_UNSUPPORTED) {
    record->answer = 0;
    record->status = DEBUG_STATUS_NOT_SERVED;
    return kResult;
  }
  std::string_view name = request_name(record).substr(0, kLongestName);
  uint8_t counted[kLongestName + 1];
  counted[0] = static_cast<uint8_t>(name.size());
  std::memcpy(counted + 1, name.data(), name.size());
  CONFORMANCE_DESCRIPTOR descriptor{record->flags, {}, reinterpret_cast<uintptr_t>(counted)};
  uint32_t index = 0;
  CONFORMANCE_REQUEST request{&record->first, &index, &descriptor};
  intptr_t answered = pcb->vector.QTR2CFMA(as_word(rcb), 8, as_word(&request), 0, 0, 0, 0, 0);
  record->answer = answered != 0 ? 1 : 0;
  record->status = DEBUG_STATUS_DONE;
  return kResult;
}

}  // namespace
}  // namespace runcore

int32_t QTR7LKLB(DEBUG_REQUEST* record) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  // The requests need the runtime, and the run unit of the thread the
  // debugger chose (never one made for the question).
  RCB* rcb = (pcb->state_flags & PCB_STATE_STARTED) ? pcb->vector.QTR1GRCB(GRCB_QUERY) : nullptr;
  if (rcb == nullptr) {
    record->status = DEBUG_STATUS_NOT_STARTED;
    return -1;
  }
  switch (record->code) {
    case DEBUG_REQUEST_CLASS_NAME: return class_name(pcb, record);
    case DEBUG_REQUEST_MEMBER_ADDRESS: return member_address(pcb, record);
    case DEBUG_REQUEST_MEMBER_TEST: return member_test(pcb, record);
    case DEBUG_REQUEST_INSTANCE: return instance_of_factory(pcb, record);
    case DEBUG_REQUEST_SET_REFERENCE: return set_reference(pcb, rcb, record);
    case DEBUG_REQUEST_COMPARE: return compare_references(pcb, record);
    case DEBUG_REQUEST_CONFORMANCE: return conformance(pcb, rcb, record);
    case 2007:
    case 2009:
      record->status = DEBUG_STATUS_NOT_SERVED;
      return record->code - DEBUG_REQUEST_CLASS_NAME;
    default:
      return -1;  // not a request: no answer
  }
}
