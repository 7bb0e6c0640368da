/*
 * Describes a predefined class to the runtime through a factory block and an instance block, and
 * handles the counted references to its objects. The blocks are filled at construction but lead to
 * each other only after link(), which has to come before the first object. Creating an object
 * takes a reference to the factory, asks it for an instance and gives the factory reference back.
 * References are counted down through one helper, and the step that reaches zero has the object
 * deleted.
 */
#include "objects/automation/client/class_records.h"

#include <cstring>

#include "platform/os/threads/interlocked.h"

namespace automation {

namespace {

constexpr int32_t kFactoryForLibrary = 12;
constexpr int32_t kInstanceForLibrary = 16;
constexpr int32_t kRemoveClassQuietly = 28;
constexpr int32_t kDeleteObject = 12;

intptr_t as_word(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Returns the new count. With several threads the step is interlocked, so that two threads
// releasing at once get different counts and just one of them sees 0. The delta has to be 1 or -1,
// since the interlocked branch moves by one whatever its size.
int32_t count_step(const PCB* pcb, int32_t* counter, int32_t delta) {
  if (pcb->single_thread == 1) return *counter += delta;
  return delta > 0 ? platform::os::interlocked_increment(counter) : platform::os::interlocked_decrement(counter);
}

void fill_block(CLASS_BLOCK& block, const char* eye_catcher, const uint8_t* ccb, uint32_t part_size,
                ClassReleaseRoutine release, const CLASS_LIST_ENTRY* entry) {
  // The eye catchers begin with a zero byte, so a fixed four bytes are copied; a string copy would
  // stop at once.
  std::memcpy(block.eye_catcher, eye_catcher, 4);
  block.ccb = ccb;
  block.class_name_offset = 0;
  block.part_size = part_size;
  block.release = release;
  block.class_count = 1;
  block.class_list_offset =
      static_cast<uint32_t>(reinterpret_cast<const char*>(entry) - reinterpret_cast<const char*>(&block));
}

}  // namespace

PredefinedClass::PredefinedClass(const char* name, ClassFactoryEntry factory, uint32_t part_size,
                                 ClassReleaseRoutine release) {
  size_t length = std::strlen(name);
  // The name is stored behind its length byte: a name of 10 characters puts 10 at ccb[0] and the
  // text at ccb[1] to ccb[10]. It has to fit in the 31 bytes that remain.
  records_.ccb[0] = static_cast<uint8_t>(length);
  std::memcpy(records_.ccb + 1, name, length);
  for (size_t i = 0; i < length; ++i) wide_name_.push_back(static_cast<char16_t>(name[i]));
  fill_block(records_.fai, "\0FAI", records_.ccb, 0, release, &records_.fai_entry);
  fill_block(records_.iai, "\0IAI", records_.ccb, part_size, release, &records_.iai_entry);
  records_.iai.flags = CLASS_BLOCK_INSTANCE;
  for (CLASS_LIST_ENTRY* entry : {&records_.fai_entry, &records_.iai_entry}) entry->first = -1;
  records_.fai_entry.factory_entry = factory;
}

void PredefinedClass::link() {
  // A signed distance in bytes; adding a block's twin_distance to its own address leads to the
  // other block.
  records_.fai.twin_distance = reinterpret_cast<char*>(&records_.iai) - reinterpret_cast<char*>(&records_.fai);
  records_.iai.twin_distance = -records_.fai.twin_distance;
}

void PredefinedClass::release_at_end(PCB* pcb) {
  if (records_.fai.state != CLASS_STATE_SET_UP) return;
  // The length is in bytes, not characters: a name of 4 characters gives 8.
  uintptr_t block[4] = {wide_name_.size() * sizeof(char16_t), reinterpret_cast<uintptr_t>(wide_name_.c_str()), 0, 0};
  pcb->vector.QTR1MOBJ(as_word(pcb), kRemoveClassQuietly, as_word(block), 0, 0, 0, 0, 0);
}

void* instance_part(const OBJECT_HEADER* header) {
  if (header == nullptr || header->data == nullptr) return nullptr;
  return reinterpret_cast<char*>(header->data) + OBJECT_DATA_HEAD;
}

bool is_factory_object(const void* const* pair) {
  const auto* data = static_cast<const OBJECT_DATA_AREA*>(pair[1]);
  return data == nullptr || !(data->block->flags & CLASS_BLOCK_INSTANCE);
}

Creation create_object(PCB* pcb, PredefinedClass& type, OBJECT_REFERENCE* made) {
  OBJECT_REFERENCE factory{};
  void* first[2] = {type.fai(), &factory};
  intptr_t result = pcb->vector.QTR1IOBJ(as_word(pcb), kFactoryForLibrary, as_word(first), 0, 0, 0, 0, 0);
  if (result != 0) return result == -2 ? Creation::kNoStorage : Creation::kFactoryFailed;
  *made = OBJECT_REFERENCE{};
  void* second[2] = {&factory, made};
  result = pcb->vector.QTR1IOBJ(as_word(pcb), kInstanceForLibrary, as_word(second), 0, 0, 0, 0, 0);
  // The factory stays with its class; this request's reference to it goes.
  count_step(pcb, &factory.header->count, -1);
  // The factory reference was given back before this test, so a failed instance does not leave the
  // factory with a count too many.
  if (result != 0) return result == -2 ? Creation::kNoStorage : Creation::kInstanceFailed;
  std::memset(instance_part(made->header), 0, type.iai()->part_size);
  return Creation::kDone;
}

void release_reference(RCB* rcb, const OBJECT_REFERENCE& reference) {
  if (reference.header == nullptr || reference.header->data == nullptr) return;
  PCB* pcb = rcb->pcb;
  if (count_step(pcb, &reference.header->count, -1) == 0) {
    // The service gets the address of a local copy, since the caller's reference is const.
    OBJECT_REFERENCE doomed = reference;
    pcb->vector.QTR1DOBJ(as_word(rcb), kDeleteObject, as_word(&doomed), 0, 0, 0, 0, 0);
  }
}

void replace_reference(RCB* rcb, OBJECT_REFERENCE* item, const OBJECT_REFERENCE& made) {
  OBJECT_REFERENCE old = *item;
  *item = made;
  // The item already holds the new reference when the old object is released, so it never names an
  // object that is being deleted.
  if (old.header != made.header) release_reference(rcb, old);
}

}  // namespace automation
