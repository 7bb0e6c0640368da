// The ISAM indexed driver's part of OPEN and CLOSE on the shared driver
// frame: its checks before the FWA, its FWA (each key's ACB and RPL, the
// key areas), the OPEN results of the prime key, the checks of what the
// library opened, the alternate keys opened as a second group, the CLOSE
// results, and the operation slots the open mode and access mode allow.

#include <algorithm>
#include <vector>

#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {
namespace {

using recdrivers::fail;
using recdrivers::key_descriptor;
using recdrivers::key_table_of;

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };
enum AccessMode : uint8_t { kSequential = 1, kRandom = 2, kDynamic = 3 };

constexpr uint8_t kOptionalFile = 0x80;      // FileDescriptionBlock.record_flags
constexpr uint8_t kVariableRecords = 0x08;

constexpr uint8_t kOpenFailure = recdrivers::kOpenFailure;
constexpr uint8_t kChecksFailure = kOpenFailure | recdrivers::kPrimeOpen;
constexpr uint8_t kAlternatesFailure = kChecksFailure | recdrivers::kAlternatesOpen;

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

intptr_t query(const Frame& frame, ACB* acb, uint8_t selector) { return recdrivers::query_path(frame, acb, selector); }

// The checks of a file whose prime key opened; the first failure ends them.
void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  auto* area = reinterpret_cast<IsamIndexedArea*>(header);
  const FileDescriptionBlock* description = file->description;
  const KeyDescriptor* prime = key_descriptor(description, 0);
  ACB* acb = &area->keys[0].acb;
  int16_t conflict = recdrivers::attribute_conflict(file);
  bool variable = (description->record_flags & kVariableRecords) != 0;
  intptr_t key_type = query(frame, acb, AM_QUERY_HALF_WORD_38);
  if (key_type == -1) {
    fail_with_isam_text(frame.layer, file, 255, kOpenFailure);
    return;
  }
  intptr_t size = 0;
  if (key_type != 0) {
    fail(file, recdrivers::key_attribute_conflict(file), "KEY-ATTR  ", kChecksFailure);
  } else if ((query(frame, acb, AM_QUERY_VARIABLE) != 0) != variable) {
    fail(file, 101, "REC-MODE  ", kChecksFailure);
  } else if (size = query(frame, acb, AM_QUERY_RECORD_LENGTH),
             variable ? size < static_cast<intptr_t>(description->maximum_record) : size != file->record_length) {
    fail(file, conflict, "INV-LRECL ", kChecksFailure);
  } else if (!recdrivers::test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_KSDS)) {
    fail(file, conflict, "NOT-KSDS  ", kChecksFailure);
  } else if (query(frame, acb, AM_QUERY_KEY_POSITION) != prime->key_position) {
    fail(file, conflict, "INV-RKP   ", kChecksFailure);
  } else if (query(frame, acb, AM_QUERY_KEY_LENGTH) != prime->key_length) {
    fail(file, conflict, "INV-KEYLEN", kChecksFailure);
  } else if (!recdrivers::allows_duplicates(prime) &&
             !recdrivers::test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_PRIME_KEY_TEST)) {
    fail(file, conflict, "NOT-UNIQUE", kChecksFailure);
  } else {
    if (file->open_mode != kOutput && query(frame, acb, AM_QUERY_WORD_52) == 0) header->position_flags |= kEmptyFile;
    bool optional = (description->record_flags & kOptionalFile) != 0;
    if (optional && (file->open_mode == kInputOutput || file->open_mode == kExtend) &&
        recdrivers::test_path(frame, acb, AM_TEST_OPEN_INFO, 1)) {
      // Created by this OPEN: reported once the file is open.
      recdrivers::set_result(file, 7, "*FILE-CRE*");
    }
  }
}

bool with_alternates(const FileControlBlock* file) {
  return (file->request_flags & recdrivers::kErrorFound) == 0 && file->work_area != nullptr &&
         isam_indexed_area(file)->alternate_key_count != 0;
}

// One alternate key after request 56: its OPEN result when the request
// failed, then its checks.
void check_alternate(const Frame& frame, FileControlBlock* file, uint32_t key, bool group_failed) {
  ACB* acb = &isam_indexed_area(file)->keys[key].acb;
  const KeyDescriptor* descriptor = key_descriptor(file->description, key);
  int16_t conflict = recdrivers::attribute_conflict(file);
  int32_t feedback = group_failed ? frame.layer.acb_result(acb) : 0;
  switch (feedback) {
    case 0: break;
    case 0x7F02: fail(file, 64, "EXCL-ERROR", kAlternatesFailure); return;
    case 0x7F03: fail(file, conflict, "ACC-METHOD", kAlternatesFailure); return;
    case 0x7F04: fail(file, 92, "NON-FILE  ", kChecksFailure); return;
    case 0x7F05: fail(file, 40, "NOT-ASSIGN", kAlternatesFailure); return;
    case 0x7F13: fail(file, 27, "INV-KEYSTR", kChecksFailure); return;
    default: fail(file, isam_error_text(frame.layer, file, acb, feedback), nullptr, kAlternatesFailure); return;
  }
  recdrivers::check_alternate_path(frame, file, acb, descriptor, kAlternatesFailure);
}

// Request 56 on the alternate keys of every file still going, then the
// checks of each file's alternate keys, key after key.
void open_alternate_keys(const Frame& frame, FileControlBlock* const* files, uint32_t count) {
  std::vector<FileControlBlock*> going;
  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!with_alternates(files[i])) continue;
    going.push_back(files[i]);
    total += isam_indexed_area(files[i])->alternate_key_count;
  }
  if (total == 0) return;
  ACB_LIST* acbs = recdrivers::new_acb_list(frame.pcb, total);
  if (acbs == nullptr) {
    for (FileControlBlock* file : going) fail(file, 39, "*NO PLIST*", kChecksFailure);
    return;
  }
  for (FileControlBlock* file : going) {
    IsamIndexedArea* area = isam_indexed_area(file);
    for (uint32_t key = 1; key <= area->alternate_key_count; ++key) acbs->acbs[acbs->count++] = &area->keys[key].acb;
  }
  bool group_failed = frame.layer.request(AM_OPEN_ALTERNATES, acbs) != 0;
  recdrivers::free_acb_list(frame.pcb, acbs);
  for (FileControlBlock* file : going) {
    uint32_t keys = isam_indexed_area(file)->alternate_key_count;
    for (uint32_t key = 1; key <= keys && !(file->request_flags & recdrivers::kErrorFound); ++key) {
      check_alternate(frame, file, key, group_failed);
    }
  }
}

using Entry = int32_t (*)(PROGRAM_CONTROL_AREA*, FileControlBlock*);

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<IsamIndexedArea*>(header);
  uint8_t access = file->description->access_mode;
  FileOperation* slots = file->slots;  // WRITE, READ, REWRITE, START, DELETE
  auto by_access = [access](Entry sequential, Entry random, Entry dynamic) {
    return access == kSequential ? sequential : access == kRandom ? random : dynamic;
  };
  switch (file->open_mode) {
    case kInput:
      slots[1] = by_access(QTR5VIDE_yrdinsq, QTR5VIDE_yrdinrn, QTR5VIDE_yrdindy);
      if (access != kRandom) slots[3] = QTR5VIDE_ystinsq;
      break;
    case kInputOutput:
      slots[1] = by_access(QTR5VIDE_yrdinsq, QTR5VIDE_yrdinrn, QTR5VIDE_yrdindy);
      slots[2] = access == kSequential ? QTR5VIDE_yrwiosq : QTR5VIDE_yrwiody;
      slots[4] = access == kSequential ? QTR5VIDE_ydliosq : QTR5VIDE_ydliody;
      if (access != kSequential) slots[0] = access == kRandom ? QTR5VIDE_ywrotrn : QTR5VIDE_ywrotdy;
      if (access != kRandom) slots[3] = QTR5VIDE_ystinsq;
      break;
    case kOutput: slots[0] = by_access(QTR5VIDE_ywrotsq, QTR5VIDE_ywrotrn, QTR5VIDE_ywrotdy); break;
    default: slots[0] = QTR5VIDE_ywrexsq; break;
  }
  if (optional_absent) {
    slots[1] = QTR5VIDE_yrdinunc;
    if (access != kRandom) slots[3] = QTR5VIDE_ystinunc;
  }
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
