// The ISAM indexed driver's part of OPEN and CLOSE on the shared driver
// frame: its checks before the FWA, its FWA (each key's ACB and RPL, the
// key areas), the OPEN results of the prime key, the checks of what the
// library opened, the alternate keys opened as a second group, the CLOSE
// results, and the operation slots the open mode and access mode allow.

#include <algorithm>

#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {
namespace {

using recdrivers::fail;
using recdrivers::key_descriptor;
using recdrivers::key_table_of;

uint32_t align_8(uint32_t n) { return (n + 7) & ~7u; }

struct Layout {
  uint32_t keys, key_work, saved_prime, last_written, end;
  uint16_t longest, prime;
};

Layout layout_of(const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  uint32_t count = key_table_of(description)->alternate_count + 1u;
  Layout layout{};
  for (uint32_t k = 0; k < count; ++k) layout.longest = std::max(layout.longest, key_descriptor(description, k)->key_length);
  layout.prime = key_descriptor(description, 0)->key_length;
  layout.keys = align_8(sizeof(IsamIndexedArea));
  layout.key_work = layout.keys + count * static_cast<uint32_t>(sizeof(IndexedUnit));
  layout.saved_prime = layout.key_work + layout.longest;
  layout.last_written = layout.saved_prime + layout.prime;
  layout.end = align_8(layout.last_written + layout.longest);
  return layout;
}

uint32_t work_area_size(const FileControlBlock* file) { return layout_of(file).end; }

// Before anything is made: a file of the process-wide storage classes in a
// multithreaded run needs the process's database session, and the record
// operations build prime keys of at most 256 bytes.
bool open_check(const Frame& frame, FileControlBlock* file) {
  if (!storage_class_allowed(frame, file)) return false;
  if (key_descriptor(file->description, 0)->key_length > kLongestPrimeKey) {
    fail(file, recdrivers::attribute_conflict(file), "INV-KEYLEN");
    return false;
  }
  return true;
}

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<IsamIndexedArea*>(header);
  const FileDescriptionBlock* description = file->description;
  Layout layout = layout_of(file);
  auto* base = reinterpret_cast<uint8_t*>(area);
  area->alternate_key_count = key_table_of(description)->alternate_count;
  area->key_of_reference = 0;
  area->longest_key = layout.longest;
  area->prime_key_length = layout.prime;
  std::memcpy(area->reverse_mark, "    ", 4);
  area->keys = reinterpret_cast<IndexedUnit*>(base + layout.keys);
  area->key_work = base + layout.key_work;
  area->saved_prime_key = base + layout.saved_prime;
  area->last_written_key = base + layout.last_written;
  std::memset(area->key_work, 0, layout.end - layout.key_work);
  // A file whose ACB was not prepared (no library could be bound) fails in
  // the open list.
  for (uint32_t key = 0; key <= area->alternate_key_count; ++key) {
    IndexedUnit& unit = area->keys[key];
    recdrivers::prepare_key_path(frame, file, key, unit.acb, unit.rpl, &area->keys[0].acb, area->key_work);
  }
}

// The checks of a file whose prime key opened; the first failure ends them.
// An unknown key type takes the access method's text, and a variable-length
// file's records may not be shorter than the program's maximum.
void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  auto* area = reinterpret_cast<IsamIndexedArea*>(header);
  recdrivers::check_prime_key(frame, file, header, &area->keys[0].acb, {true, true});
}

void open_alternate_keys(const Frame& frame, FileControlBlock* const* files, uint32_t count) {
  recdrivers::open_alternate_keys(kIsamIndexedDriver, frame, files, count);
}

const recdrivers::IndexedEntries kEntries{QTR5VIDE_yrdinsq, QTR5VIDE_yrdinrn, QTR5VIDE_yrdindy, QTR5VIDE_ystinsq,
                                          QTR5VIDE_ywrotsq, QTR5VIDE_ywrotrn, QTR5VIDE_ywrotdy, QTR5VIDE_ywrexsq,
                                          QTR5VIDE_yrwiosq, QTR5VIDE_yrwiody, QTR5VIDE_ydliosq, QTR5VIDE_ydliody,
                                          QTR5VIDE_yrdinunc, QTR5VIDE_ystinunc};

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<IsamIndexedArea*>(header);
  recdrivers::install_indexed_slots(file, kEntries, optional_absent);
  header->position_flags = static_cast<uint16_t>((header->position_flags & ~kFirstWriteDone) | kRecordPosition);
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
  area->key_of_reference = 0;
  std::memcpy(area->reverse_mark, "    ", 4);
  std::memset(area->saved_prime_key, 0, area->prime_key_length);
  std::memset(area->last_written_key, 0, area->longest_key);
}

NativeDriver make_driver() {
  NativeDriver driver{recdrivers::NativeOrganization::kIndexed,
                      {'V', 'I', 'X', 'D'},
                      501,
                      502,
                      QTR5VIDE,
                      QTR5VIDE_yclosee,
                      0,
                      work_area_size,
                      prepare_blocks,
                      recdrivers::keyed_access_paths<IsamIndexedArea>,
                      recdrivers::keyed_path_count<IsamIndexedArea>,
                      check_attributes,
                      open_alternate_keys,
                      install_slots};
  driver.open_check = open_check;
  driver.map_open = map_isam_open;
  driver.map_close = map_isam_close;
  driver.alternate_end_is_closed = true;
  driver.close_failure_text = isam_error_text;
  return driver;
}

}  // namespace

const NativeDriver kIsamIndexedDriver = make_driver();

}  // namespace isamdrivers

using isamdrivers::isam_frame;
using isamdrivers::kIsamIndexedDriver;

int32_t QTR5VIDE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return isamdrivers::isam_main_entry(kIsamIndexedDriver, area, code_or_file, list);
}

int32_t QTR5VIDE_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(kIsamIndexedDriver, QTR5VISE, owner, area, code);
}

int32_t QTR5VIDE_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_keyed(isam_frame(area, 0), file);
}

int32_t QTR5VIDE_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::start_absent_keyed(isam_frame(area, 0), file);
}
