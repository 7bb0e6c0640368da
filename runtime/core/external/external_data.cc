// EXTERNAL data items (QTR1EXDT for the run unit, QTR1MEXD for the
// process): the first program that names an item creates its storage;
// later programs get the same storage once their size and code set agree
// with the creator's. Names are compared in UTF-16, so programs of
// different code sets reach the same item.

#include <cstring>
#include <string>

#include "runtime/core/core_internal.h"
#include "runtime/core/external/external_tables.h"

namespace runcore {
namespace {

constexpr uint32_t kBuckets = 101;
constexpr size_t kNameUnits = 64;
constexpr uint32_t kMismatch = 19;
constexpr uint8_t kCreatorMethod = 0x80;

struct DataNode {
  DataNode* next;
  void* storage;
  uint32_t size;
  char16_t* creator;                    // the creator's program name, or its class name for a method
  uint16_t creator_units;
  uint16_t name_units;
  uint8_t flags;                        // kCreatorMethod
  uint8_t code_set;                     // the creator's (low five bits)
  char16_t name[1];                     // name_units of them
};

struct DataTable {
  DataNode* buckets[kBuckets];
};

// The bucket of a name: its 32-bit words at the even character positions,
// exclusive-or'ed while their first character is not NUL.
uint32_t bucket_of(const char16_t (&field)[kNameUnits]) {
  auto word = [&](size_t position) { return static_cast<uint32_t>(field[position]) | (field[position + 1] << 16); };
  uint32_t hash = word(0) ^ word(2);
  for (size_t position = 4; position <= 60 && field[position] != u'\0'; position += 2) hash ^= word(position);
  return hash % kBuckets;
}

// "PGM=" and the program's name, or "CLASS=" and the class name.
std::u16string identification(bool method, std::u16string_view name) {
  return (method ? std::u16string(u"CLASS=") : std::u16string(u"PGM=")) + std::u16string(name);
}

struct DataCall {
  ExternalScope scope;
  bool offsets;
  std::u16string creator;               // converted once per call
  bool creator_converted = false;

  void** slot_of(const EXTERNAL_DATA_ENTRY& entry) const {
    return reinterpret_cast<void**>(offsets ? scope.slot_base() + entry.slot : reinterpret_cast<char*>(entry.slot));
  }
  const unsigned char* name_of(const EXTERNAL_DATA_ENTRY& entry) const {
    return offsets ? static_cast<const unsigned char*>(scope.area->file_descriptor_base) + entry.name
                   : reinterpret_cast<const unsigned char*>(entry.name);
  }
  const std::u16string& creator_name() {
    if (!creator_converted) {
      auto wide = declaring_name_utf16(scope.area);
      if (!wide) conversion_failed(scope.pcb, 0);
      creator = *wide;
      creator_converted = true;
    }
    return creator;
  }
};

DataTable* table_of(const ExternalScope& scope) {
  void*& anchor = scope.process ? scope.pcb->external_data : scope.rcb->external_data;
  if (anchor == nullptr) anchor = scope.allocate(sizeof(DataTable));
  return static_cast<DataTable*>(anchor);
}

[[noreturn]] void report_mismatch(DataCall& call, std::u16string_view name, const DataNode& node) {
  std::u16string item(name);
  std::u16string current = identification(call.scope.method(), call.creator_name());
  std::u16string creator = identification(node.flags & kCreatorMethod, {node.creator, node.creator_units});
  PCB* pcb = call.scope.pcb;
  pcb->vector.QTR1MESW(pcb, kMismatch, 1, 3, item.c_str(), current.c_str(), creator.c_str());
  abnormal_end(pcb, 0, static_cast<int32_t>(kMismatch));
}

void bind_entry(DataCall& call, DataTable* table, const EXTERNAL_DATA_ENTRY& entry) {
  const unsigned char* counted = call.name_of(entry);
  std::string_view raw(reinterpret_cast<const char*>(counted + 1), counted[0]);
  auto converted = program_text_utf16(call.scope.code_set(), raw);
  if (!converted) conversion_failed(call.scope.pcb, 0);
  char16_t field[kNameUnits] = {};
  size_t units = std::min(converted->size(), kNameUnits);
  std::memcpy(field, converted->data(), units * sizeof(char16_t));
  std::u16string_view name(field, units);

  DataNode*& bucket = table->buckets[bucket_of(field)];
  for (DataNode* node = bucket; node != nullptr; node = node->next) {
    if (std::u16string_view(node->name, node->name_units) != name) continue;
    if (node->code_set != call.scope.code_set() || node->size != entry.size) report_mismatch(call, name, *node);
    *call.slot_of(entry) = node->storage;
    return;
  }
  const std::u16string& creator = call.creator_name();
  auto* node = static_cast<DataNode*>(call.scope.allocate(
      static_cast<uint32_t>(sizeof(DataNode) + units * sizeof(char16_t) + creator.size() * sizeof(char16_t))));
  node->storage = call.scope.allocate(entry.size);
  *call.slot_of(entry) = node->storage;
  node->size = entry.size;
  node->creator = reinterpret_cast<char16_t*>(reinterpret_cast<char*>(node + 1) + units * sizeof(char16_t));
  std::memcpy(node->creator, creator.data(), creator.size() * sizeof(char16_t));
  node->creator_units = static_cast<uint16_t>(creator.size());
  node->name_units = static_cast<uint16_t>(units);
  node->flags = call.scope.method() ? kCreatorMethod : 0;
  node->code_set = call.scope.code_set();
  std::memcpy(node->name, field, units * sizeof(char16_t));
  node->next = bucket;
  bucket = node;
}

int32_t bind_data(PROGRAM_CONTROL_AREA* area, const EXTERNAL_DATA_LIST* list, bool process) {
  PCB* pcb = area->pcb != nullptr ? area->pcb : area->rcb->pcb;
  DataCall call{{pcb, area->rcb, process, area}, process || area->format_level >= PCA_EXTERNAL_NAME_OFFSETS, {}, false};
  if (process) lock_process(pcb, LOCK_EXTERNAL_DATA);
  DataTable* table = table_of(call.scope);
  for (int32_t i = 0; list != nullptr && i < list->count; ++i) bind_entry(call, table, list->entries[i]);
  if (process) unlock_process(pcb, LOCK_EXTERNAL_DATA);
  return 0;
}

}  // namespace
}  // namespace runcore

int32_t QTR1EXDT(PROGRAM_CONTROL_AREA* area, const EXTERNAL_DATA_LIST* list) {
  return runcore::bind_data(area, list, false);
}
int32_t QTR1MEXD(PROGRAM_CONTROL_AREA* area, const EXTERNAL_DATA_LIST* list) {
  return runcore::bind_data(area, list, true);
}
