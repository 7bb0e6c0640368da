// The Btrieve indexed driver's part of OPEN and CLOSE on the shared driver
// frame: its FWA (the key areas, then each key's ACB and RPL with the access
// method's extensions), the blocks of each key, the checks of what Btrieve
// opened, the operation slots the open mode and access mode allow, and the
// main entry with the close of a file left open.

#include <algorithm>
#include <cstring>

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/indexed_driver.h"
#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/methods/access_caller.h"
#include "files/drivers/methods/loaded_drivers.h"

namespace btreedriver {
namespace {

using recdrivers::Frame;
using recdrivers::key_components;
using recdrivers::key_descriptor;
using recdrivers::key_table_of;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
uint32_t align_8(uint32_t n) { return (n + 7) & ~7u; }

// Offsets in bytes from the start of the file work area, in ascending order; each region ends
// where the next begins, and `end` is the size of the whole area.
struct Layout {
  uint32_t keys, key_buffer, current_prime, last_written, remembered, work, end;
  uint16_t longest, prime;
  uint16_t widest_end;                  // the largest end (offset + length) of any key part
};

// Computed twice per file, once for the size to allocate and once to set the pointers, so it must
// depend on nothing but the file's description; otherwise the pointers could run past the
// allocation.
Layout layout_of(const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  const KeyTable* table = key_table_of(description);
  uint32_t count = table->alternate_count + 1u;
  Layout layout{};
  uint32_t widest = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const KeyDescriptor* key = key_descriptor(description, k);
    layout.longest = std::max(layout.longest, key->key_length);
    const KeyComponent* parts = key_components(description, key);
    // A part at offset 40 with length 10 ends at 50; the largest such end over all keys is what a
    // record must reach to hold every key.
    for (uint32_t p = 0; p < key->component_count; ++p) widest = std::max<uint32_t>(widest, parts[p].position + parts[p].length);
  }
  // Btrieve's lengths are 16 bits: a record that long is refused at OPEN.
  layout.widest_end = static_cast<uint16_t>(std::min<uint32_t>(widest, 0xFFFF));
  layout.prime = key_descriptor(description, 0)->key_length;
  layout.keys = align_8(sizeof(BtrieveIndexedArea));
  // With a prime key of 10 bytes and one alternate of 25, `longest` is 25. Counted from the key
  // buffer, the current prime key lies at 25, the last written key at 35, the remembered key at 60
  // and the work bytes at 85. Three key parts in total make 1 + 9 + 1 = 11 work bytes, so the area
  // ends at 96 before rounding.
  layout.key_buffer = layout.keys + count * static_cast<uint32_t>(sizeof(BtrieveKeyUnit));
  layout.current_prime = layout.key_buffer + layout.longest;
  layout.last_written = layout.current_prime + layout.prime;
  layout.remembered = layout.last_written + layout.longest;
  layout.work = layout.remembered + layout.longest;
  layout.end = align_8(layout.work + table->alternate_count + 3u * table->component_total + 1u);
  return layout;
}

uint32_t work_area_size(const FileControlBlock* file) { return layout_of(file).end; }

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  // The cast holds because the common header is the first member of the indexed area.
  auto* area = reinterpret_cast<BtrieveIndexedArea*>(header);
  Layout layout = layout_of(file);
  auto* base = reinterpret_cast<uint8_t*>(area);
  area->alternate_key_count = key_table_of(file->description)->alternate_count;
  area->key_of_reference = 0;
  area->longest_key = layout.longest;
  area->prime_key_length = layout.prime;
  std::memcpy(area->start_condition, "    ", 4);
  std::memcpy(area->direction_mark, "    ", 4);
  // These pointers lead into the work area itself, so they are valid just as long as it is and are
  // never freed on their own.
  area->keys = reinterpret_cast<BtrieveKeyUnit*>(base + layout.keys);
  area->key_buffer = base + layout.key_buffer;
  area->current_prime_key = base + layout.current_prime;
  area->last_written_key = base + layout.last_written;
  area->remembered_key = base + layout.remembered;
  area->work = base + layout.work;
  // Clears the key areas and the work bytes in one go. This relies on the key buffer being the
  // lowest of them and leaves the key units before it untouched.
  std::memset(area->key_buffer, 0, layout.end - layout.key_buffer);
  // The count leaves out the prime key, hence `<=`: two alternates give the units 0, 1 and 2.
  for (uint32_t key = 0; key <= area->alternate_key_count; ++key) {
    BtrieveKeyUnit& unit = area->keys[key];
    // The shortest record Btrieve is told of for variable-length records.
    unit.acb.minimum_record = layout.widest_end;
    // Every key gets the prime key's ACB and the one shared key buffer, so a call on one key
    // overwrites the value another key left there.
    recdrivers::prepare_key_path(frame, file, key, unit.acb, unit.rpl, &area->keys[0].acb, area->key_buffer);
  }
}

// The checks of a file whose prime key opened; the first failure ends them.
void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  auto* area = reinterpret_cast<BtrieveIndexedArea*>(header);
  recdrivers::check_prime_key(frame, file, header, &area->keys[0].acb, {false, false});
}

// Binds this driver to the shared routine, since the frame's hook has no parameter for it.
void open_alternate_keys(const Frame& frame, FileControlBlock* const* files, uint32_t count) {
  recdrivers::open_alternate_keys(kBtrieveIndexedDriver, frame, files, count);
}

// The entries are matched by position and share one signature, so two swapped names would still
// compile and send a statement to the wrong routine.
const recdrivers::IndexedEntries kEntries{QTR5VIDB_yrdinsq, QTR5VIDB_yrdinrn, QTR5VIDB_yrdindy, QTR5VIDB_ystinsq,
                                          QTR5VIDB_ywrotsq, QTR5VIDB_ywrotrn, QTR5VIDB_ywrotdy, QTR5VIDB_ywrexsq,
                                          QTR5VIDB_yrwiosq, QTR5VIDB_yrwiody, QTR5VIDB_ydliosq, QTR5VIDB_ydliody,
                                          QTR5VIDB_yrdinunc, QTR5VIDB_ystinunc};

// The slots, and the state a new OPEN starts from: the frame then sets
// *position valid*; no record position is established yet.
void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<BtrieveIndexedArea*>(header);
  recdrivers::install_indexed_slots(file, kEntries, optional_absent);
  // Clears this one bit and keeps the others: 0xC000 becomes 0x8000. While it is clear, a
  // sequential READ skips the repositioning and the check for a pending START condition.
  header->position_flags &= static_cast<uint16_t>(~kPositionEstablished);
  // Until a START or a READ by key names another key, records are read in prime key order.
  area->key_of_reference = 0;
  std::memset(area->current_prime_key, 0, area->prime_key_length);
  // Neither of the marks that ask for repositioning ('2' and 'B').
  area->reposition_mark = 0x10;
  area->equal_alternates_read = 0;
}

// The braces fill the leading members by position; the hooks set by name below replace what the
// driver would otherwise have there.
recdrivers::NativeDriver make_driver() {
  recdrivers::NativeDriver driver{recdrivers::NativeOrganization::kIndexed,
                                  {'V', 'I', 'X', 'D'},
                                  501,
                                  502,
                                  QTR5VIDB,
                                  QTR5VIDB_yclosee,
                                  0,
                                  work_area_size,
                                  prepare_blocks,
                                  recdrivers::keyed_access_paths<BtrieveIndexedArea>,
                                  recdrivers::keyed_path_count<BtrieveIndexedArea>,
                                  check_attributes,
                                  open_alternate_keys,
                                  install_slots};
  driver.map_open = map_btrieve_open;
  driver.map_close = recdrivers::map_method_close;
  driver.alternate_end_is_closed = true;
  driver.close_failure_text = recdrivers::method_error_text;
  return driver;
}

}  // namespace

// The hooks name this object only inside their bodies, so building it from their addresses needs
// no finished driver.
const recdrivers::NativeDriver kBtrieveIndexedDriver = make_driver();

int32_t access_through_slot_39(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth,
                               intptr_t sixth) {
  // The PCB is worked out from the first or the sixth argument, because a request at the end of
  // the runtime carries no RCB.
  PCB* pcb = access_methods::access_caller(first, sixth).pcb;
  VectorRoutine slot = pcb != nullptr ? pcb->vector.driver_library_39 : nullptr;
  // Without a PCB or a filled slot the access method is called directly, so a request still gets
  // through.
  if (slot == nullptr) return QTR5VISB(first, request, third, fourth, fifth, sixth);
  // A vector routine takes eight arguments, the pointer as an integer; the two left over are
  // passed as zero.
  return static_cast<int32_t>(slot(reinterpret_cast<intptr_t>(first), request, third, fourth, fifth, sixth, 0, 0));
}

}  // namespace btreedriver

using btreedriver::kBtrieveIndexedDriver;

// The second argument is a request code or a FileControlBlock address and goes on undecided; the
// shared entry tells them apart.
int32_t QTR5VIDB(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return recdrivers::loaded_main_entry(kBtrieveIndexedDriver, btreedriver::access_through_slot_39, area, code_or_file,
                                       list, true);
}

// What `owner` points to depends on `code`, so the two must be handed on together.
int32_t QTR5VIDB_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(kBtrieveIndexedDriver, btreedriver::access_through_slot_39, owner, area, code);
}

// Takes the place of READ when an OPTIONAL file is absent. It goes to the shared frame and not to
// this driver's own READ code, which expects a record to fetch.
int32_t QTR5VIDB_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_keyed(recdrivers::frame_through(area, 0, btreedriver::access_through_slot_39), file);
}

// The same for START.
int32_t QTR5VIDB_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::start_absent_keyed(recdrivers::frame_through(area, 0, btreedriver::access_through_slot_39), file);
}
