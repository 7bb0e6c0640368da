// The indexed driver's part of OPEN: its FWA (a unit per key), the option
// words of the units by open mode and access mode, the checks of the keys
// once the file is open, and the operation slots the modes allow.

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/drivers/indexed/indexed_work_area.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };
enum AccessMode : uint8_t { kSequential = 1, kRandom = 2, kDynamic = 3 };

constexpr uint8_t kOptional = 0x80;      // FileDescriptionBlock.record_flags
constexpr uint8_t kVariable = 0x08;

uint32_t align_8(uint32_t n) { return (n + 7) & ~7u; }

struct Layout {
  uint32_t units, key_argument, last_read_key, extract, end;
};

Layout layout_of(const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  const KeyTable* table = key_table_of(description);
  uint32_t keys = table->alternate_count + 1u;
  uint32_t longest = 0;
  for (uint32_t k = 0; k < keys; ++k) longest = std::max<uint32_t>(longest, key_descriptor(description, k)->key_length);
  Layout layout{};
  layout.units = align_8(sizeof(IndexedWorkArea));
  layout.key_argument = layout.units + keys * static_cast<uint32_t>(sizeof(IndexedUnit));
  layout.last_read_key = layout.key_argument + longest;
  layout.extract = layout.last_read_key + key_descriptor(description, 0)->key_length;
  layout.end = layout.extract + 3u * table->component_total + table->alternate_count + 1u;
  return layout;
}

uint32_t work_area_size(const FileControlBlock* file) { return layout_of(file).end; }

struct OptionWords {
  uint32_t acb, rpl;
};

// The prime unit of a file without alternate keys.
OptionWords single_key_words(uint8_t mode, uint8_t access) {
  switch (mode) {
    case kInput:
      if (access == kRandom) return {0x86000004, 0x88950000};
      return {access == kDynamic ? 0x96000004u : 0x92000004u, 0x90950000};
    case kInputOutput:
      if (access == kRandom) return {0x97000004, 0x88550000};
      return {access == kDynamic ? 0x97000004u : 0x93000004u, 0x90550000};
    case kOutput: return {access == kSequential ? 0x91000008u : 0x95000008u, 0x90950000};
    default: return {0x95000004, 0x908D0000};
  }
}

// The units of a file with alternate keys: [0] prime, [1] alternate.
void multi_key_words(uint8_t mode, uint8_t access, OptionWords out[2]) {
  uint32_t a = access == kSequential ? 0 : access == kDynamic ? 1 : 2;
  static constexpr OptionWords kTable[3][3][2] = {
      {{{0x92020004, 0x90950000}, {0x92020004, 0x90950000}},
       {{0x96020004, 0x90950000}, {0x96020004, 0x90950000}},
       {{0x86020004, 0x88950000}, {0x86020004, 0x88950000}}},
      {{{0x97020004, 0x90550000}, {0x93020004, 0x90950000}},
       {{0x97020004, 0x90550000}, {0x97020004, 0x90950000}},
       {{0x97020004, 0x88550000}, {0x87020004, 0x88950000}}},
      {{{0x91020008, 0x90950000}, {0x90020004, 0x90950000}},
       {{0x95020008, 0x90950000}, {0x94020004, 0x90950000}},
       {{0x95020008, 0x90950000}, {0x84020004, 0x90950000}}},
  };
  if (mode == kExtend) {
    out[0] = {0x95000004, 0x908D0000};
    out[1] = {0x90020004, 0x908D0000};
    return;
  }
  out[0] = kTable[mode - 1][a][0];
  out[1] = kTable[mode - 1][a][1];
}

void prepare_unit(const Frame& frame, FileControlBlock* file, IndexedWorkArea* area, uint32_t key, OptionWords words,
                  uint32_t options_2, uint8_t** extract) {
  const FileDescriptionBlock* description = file->description;
  const KeyTable* table = key_table_of(description);
  const KeyDescriptor* descriptor = key_descriptor(description, key);
  IndexedUnit& unit = area->units[key];
  ACB& acb = unit.acb;
  RPL& rpl = unit.rpl;
  const char(&access)[4] = description->access_mode == kSequential ? "SEQ" : description->access_mode == kRandom ? "RAN" : "DYN";
  fill_common_blocks(file, acb, rpl, "KSDS", access, words.acb, options_2, words.rpl);
  acb.prime = key == 0 ? nullptr : &area->units[0].acb;
  acb.keys = descriptor;
  acb.key_components = key_components(description, descriptor);
  acb.alternate_key_count = table->alternate_count;
  acb.component_count = table->component_total;
  rpl.start_key_length = descriptor->key_length;
  rpl.key_list = *extract;
  frame.layer.request(AM_INIT_ACB, &acb);
  frame.layer.request(AM_INIT_RPL, &rpl);
  *extract += rpl.key_list_length;
}

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<IndexedWorkArea*>(header);
  const FileDescriptionBlock* description = file->description;
  Layout layout = layout_of(file);
  char* base = reinterpret_cast<char*>(area);
  area->alternate_count = key_table_of(description)->alternate_count;
  area->units = reinterpret_cast<IndexedUnit*>(base + layout.units);
  area->key_argument = reinterpret_cast<uint8_t*>(base + layout.key_argument);
  area->last_read_key = reinterpret_cast<uint8_t*>(base + layout.last_read_key);
  area->extract = reinterpret_cast<uint8_t*>(base + layout.extract);
  area->longest_key = static_cast<uint16_t>(layout.last_read_key - layout.key_argument);
  area->prime_key_length = key_descriptor(description, 0)->key_length;
  std::memset(area->direction, ' ', 4);
  uint8_t mode = file->open_mode;
  uint8_t access = description->access_mode;
  OptionWords words[2] = {};
  if (area->alternate_count == 0) {
    words[0] = single_key_words(mode, access);
    words[0].acb |= allows_duplicates(key_descriptor(description, 0)) ? 0x20000 : 0x40000;
  } else {
    multi_key_words(mode, access, words);
  }
  // The alternate paths neither create the file nor know its record form.
  uint32_t prime = keyed_option_word_2(file);
  uint32_t common = prime & ~(ACB_OPT2_VARIABLE | ACB_OPT2_OPTIONAL);
  uint8_t* extract = area->extract;
  for (uint32_t key = 0; key <= area->alternate_count; ++key) {
    prepare_unit(frame, file, area, key, key == 0 ? words[0] : words[1], key == 0 ? prime : common, &extract);
  }
}

uint32_t path_count(const FileWorkArea* header) {
  return reinterpret_cast<const IndexedWorkArea*>(header)->alternate_count + 1u;
}

uint32_t access_paths(FileWorkArea* header, ACB** out, bool with_others) {
  return key_paths(reinterpret_cast<IndexedWorkArea*>(header)->units, path_count(header), out, with_others);
}

constexpr uint8_t kCheckFailure = kOpenFailure | kPrimeOpen;

void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  auto* area = reinterpret_cast<IndexedWorkArea*>(header);
  const FileDescriptionBlock* description = file->description;
  const KeyDescriptor* prime_key = key_descriptor(description, 0);
  ACB* acb = &area->units[0].acb;
  int16_t conflict = attribute_conflict(file);
  bool variable = (description->record_flags & kVariable) != 0;
  intptr_t record_length = 0;
  if (query_path(frame, acb, AM_QUERY_HALF_WORD_38) != 0) {
    fail(file, key_attribute_conflict(file), "KEY-ATTR  ", kCheckFailure);
  } else if ((query_path(frame, acb, AM_QUERY_VARIABLE) != 0) != variable) {
    fail(file, conflict, "REC-MODE  ", kCheckFailure);
  } else if (record_length = query_path(frame, acb, AM_QUERY_RECORD_LENGTH),
             variable ? record_length < static_cast<intptr_t>(description->maximum_record)
                      : record_length != file->record_length) {
    fail(file, conflict, "INV-LRECL ", kCheckFailure);
  } else if (!test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_KSDS)) {
    fail(file, conflict, "NOT-KSDS  ", kCheckFailure);
  } else if (query_path(frame, acb, AM_QUERY_KEY_POSITION) != prime_key->key_position) {
    fail(file, conflict, "INV-RKP   ", kCheckFailure);
  } else if (query_path(frame, acb, AM_QUERY_KEY_LENGTH) != prime_key->key_length) {
    fail(file, conflict, "INV-KEYLEN", kCheckFailure);
  } else if (!allows_duplicates(prime_key) && !test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_PRIME_KEY_TEST)) {
    fail(file, 27, "INV-KEYDUP", kCheckFailure);
  } else if ((description->record_flags & kOptional) && (file->open_mode == kInputOutput || file->open_mode == kExtend) &&
             test_path(frame, acb, AM_TEST_OPEN_INFO, 1)) {
    // Created by this OPEN: reported once the file is open.
    set_result(file, 7, "*FILE-CRE*");
  }
}

bool has_alternates(const FileControlBlock* file) {
  return (file->request_flags & kErrorFound) == 0 && file->work_area != nullptr && indexed_area(file)->alternate_count != 0;
}

// The checks of one alternate key; a failure leaves the prime and the
// alternates to be closed.
void check_alternate(const Frame& frame, FileControlBlock* file, uint32_t key, bool group_failed) {
  IndexedWorkArea* area = indexed_area(file);
  ACB* acb = &area->units[key].acb;
  const KeyDescriptor* descriptor = key_descriptor(file->description, key);
  constexpr uint8_t kFailure = kOpenFailure | kPrimeOpen | kAlternatesOpen;
  if (group_failed) {
    map_alternate_open_feedback(frame.layer, file, acb);
    if (file->request_flags & kErrorFound) file->request_flags |= kFailure;
  }
  if (file->request_flags & kErrorFound) return;
  check_alternate_path(frame, file, acb, descriptor, kFailure);
}

void open_further_units(const Frame& frame, FileControlBlock* const* files, uint32_t count) {
  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (has_alternates(files[i])) total += indexed_area(files[i])->alternate_count;
  }
  if (total == 0) return;
  ACB_LIST* acbs = new_acb_list(frame.pcb, total);
  if (acbs == nullptr) {
    for (uint32_t i = 0; i < count; ++i) {
      if (has_alternates(files[i])) fail(files[i], 39, "*NO PLIST*", kOpenFailure | kPrimeOpen);
    }
    return;
  }
  std::vector<FileControlBlock*> with_alternates;
  for (uint32_t i = 0; i < count; ++i) {
    if (!has_alternates(files[i])) continue;
    with_alternates.push_back(files[i]);
    IndexedWorkArea* area = indexed_area(files[i]);
    for (uint32_t key = 1; key <= area->alternate_count; ++key) acbs->acbs[acbs->count++] = &area->units[key].acb;
  }
  bool group_failed = frame.layer.request(AM_OPEN_ALTERNATES, acbs) != 0;
  free_acb_list(frame.pcb, acbs);
  for (FileControlBlock* file : with_alternates) {
    for (uint32_t key = 1; key <= indexed_area(file)->alternate_count; ++key) check_alternate(frame, file, key, group_failed);
  }
}

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<IndexedWorkArea*>(header);
  uint8_t access = file->description->access_mode;
  FileOperation* slots = file->slots;  // WRITE, READ, REWRITE, START, DELETE
  switch (file->open_mode) {
    case kInput:
      slots[1] = access == kSequential ? QTR5VIXD_yrdinsq : access == kDynamic ? QTR5VIXD_yrdindy : QTR5VIXD_yrdinrn;
      if (access != kRandom) slots[3] = QTR5VIXD_ystinsq;
      break;
    case kInputOutput:
      if (access == kSequential) {
        slots[1] = QTR5VIXD_yrdinsq;
        slots[2] = QTR5VIXD_yrwiosq;
        slots[3] = QTR5VIXD_ystinsq;
        slots[4] = QTR5VIXD_ydliosq;
      } else {
        slots[0] = access == kDynamic ? QTR5VIXD_ywrotdy : QTR5VIXD_ywrotrn;
        slots[1] = access == kDynamic ? QTR5VIXD_yrdindy : QTR5VIXD_yrdinrn;
        slots[2] = QTR5VIXD_yrwiody;
        if (access == kDynamic) slots[3] = QTR5VIXD_ystinsq;
        slots[4] = QTR5VIXD_ydliody;
      }
      break;
    case kOutput:
      slots[0] = access == kSequential ? QTR5VIXD_ywrotsq : access == kDynamic ? QTR5VIXD_ywrotdy : QTR5VIXD_ywrotrn;
      break;
    default:
      slots[0] = QTR5VIXD_ywrexsq;
      break;
  }
  if (optional_absent) {
    slots[1] = QTR5VIXD_yrdinunc;
    if (access != kRandom) slots[3] = QTR5VIXD_ystinunc;
  }
  std::memset(area->last_read_key, 0, area->prime_key_length);
  area->key_of_reference = 0;
}

}  // namespace

const NativeDriver kIndexedDriver = {
    NativeOrganization::kIndexed, {'V', 'I', 'X', 'D'}, 501, 502, QTR5VIXD, QTR5VIXD_yclosee, 0x80 | 0x20 | 0x08,
    work_area_size, prepare_blocks, access_paths, path_count, check_attributes, open_further_units, install_slots,
};

}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VIXD(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return native_main_entry(kIndexedDriver, area, code_or_file, list);
}

int32_t QTR5VIXD_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return native_close_left_open(kIndexedDriver, owner, area, code);
}
