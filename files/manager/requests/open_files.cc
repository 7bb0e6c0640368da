/*
 * Keeps open-file records in two structures at once: a slot table that turns a file id into a
 * record, and a linked list for walking them by owner. Creating a record enters it in both, and
 * destroying it takes it out of both before its memory is freed. Both structures are shared by the
 * whole process and take no lock here.
 */
#include "files/manager/requests/open_files.h"

#include <cstring>

#include "files/manager/library/cells.h"

namespace filekeeper {
namespace {

// The id table. An id is (generation << 16) | (index + 1); a slot's
// generation moves on each time the slot is freed, so an old id never
// matches the slot's next record. Id 0 is never issued.
constexpr uint32_t kSlots = 4096;

struct IdSlot {
  OpenFileRecord* record;
  uint16_t generation;
};

IdSlot slots[kSlots];
OpenFileRecord* head = nullptr;

// Slot 0 first issues id 1; once that record is freed, the same slot issues 0x10001.
uint32_t make_id(uint32_t index) { return (uint32_t{slots[index].generation} << 16) | (index + 1); }

}  // namespace

OpenFileRecord* create_open_record(FmClient* owner, uint8_t organization, const void* identity,
                                   uint16_t identity_length, const char* name, uint16_t name_length) {
  uint32_t index = 0;
  while (index < kSlots && slots[index].record != nullptr) ++index;
  // Nothing has been changed yet here or at the failed allocation below, so both failures leave
  // table and list as they were.
  if (index == kSlots) return nullptr;
  void* memory;
  uint32_t size = sizeof(OpenFileRecord) + identity_length + name_length + 1;
  if (ALLOCATE_MEMORY(size, kOwnerOpenRecord, &memory) != kFmOk) return nullptr;
  auto* record = static_cast<OpenFileRecord*>(memory);
  record->owner = owner;
  record->organization = organization;
  record->identity_length = identity_length;
  record->name_length = name_length;
  auto* tail = reinterpret_cast<uint8_t*>(record + 1);
  if (identity_length != 0) std::memcpy(tail, identity, identity_length);
  if (name_length != 0) std::memcpy(tail + identity_length, name, name_length);
  slots[index].record = record;
  record->file_id = make_id(index);
  record->next = head;
  head = record;
  return record;
}

void destroy_open_record(OpenFileRecord* record) {
  // Walking the links instead of the records lets the head be removed like any other entry.
  for (OpenFileRecord** link = &head; *link != nullptr; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      break;
    }
  }
  // Undoes the + 1 of make_id. The record must still be live, as its id picks the slot to clear.
  uint32_t index = (record->file_id & 0xFFFF) - 1;
  slots[index].record = nullptr;
  ++slots[index].generation;
  DEALLOCATE_MEMORY(record);
}

OpenFileRecord* find_open_record(uint32_t file_id) {
  uint32_t index = (file_id & 0xFFFF);
  if (index == 0 || index > kSlots) return nullptr;
  --index;
  // Comparing the whole id also checks the generation: 1 no longer matches once the slot has moved
  // on to 0x10001.
  if (slots[index].record == nullptr || make_id(index) != file_id) return nullptr;
  return slots[index].record;
}

OpenFileRecord* first_open_record_of(const FmClient* owner) {
  for (OpenFileRecord* record = head; record != nullptr; record = record->next) {
    if (record->owner == owner) return record;
  }
  return nullptr;
}

OpenFileRecord* first_open_record() { return head; }

const uint8_t* open_record_identity(const OpenFileRecord* record) {
  return reinterpret_cast<const uint8_t*>(record + 1);
}

const char* open_record_name(const OpenFileRecord* record) {
  // The name starts right behind the identity, so identity_length must not change after creation.
  return reinterpret_cast<const char*>(record + 1) + record->identity_length;
}

}  // namespace filekeeper
