// The indexed driver over the external handler: its FWA (an ACB and RPL
// per key and the key buffers), the option words of the keys by open mode
// and access mode, the alternate keys opened as a second group, and the
// operation slots the modes allow. OPEN, CLOSE and UNLOCK run the shared
// driver frame with these steps and the handler's result tables.

#include <algorithm>
#include <vector>

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/indexed/indexed_handler.h"
#include "files/drivers/indexed/indexed_work_area.h"

namespace handlerdrivers {
namespace {

using recdrivers::fail;
using recdrivers::key_descriptor;
using recdrivers::key_table_of;

// No case in install_slots names kExtend: it is served by the default branch, as is any mode
// outside 1 to 3.
enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };
enum AccessMode : uint8_t { kSequential = 1, kRandom = 2, kDynamic = 3 };

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
uint32_t align_8(uint32_t n) { return (n + 7) & ~7u; }

// Byte offsets from the start of the work area, except longest and prime, which are key lengths.
struct Layout {
  uint32_t keys, key_buffer, last_read, last_written, end;
  uint16_t longest, prime;
};

// Head, key blocks and three buffers lie in one allocation, in that order. With a prime key of 10
// bytes and alternates of 20 and 5, count is 3 and longest 20: last_read is key_buffer + 20,
// last_written is key_buffer + 30, and end is key_buffer + 50 rounded up to 8.
Layout layout_of(const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  uint32_t count = key_table_of(description)->alternate_count + 1u;
  uint16_t longest = 0;
  // Key 0, the prime key, takes part too, so a buffer of the longest length also holds a prime
  // key.
  for (uint32_t k = 0; k < count; ++k) {
    uint16_t length = key_descriptor(description, k)->key_length;
    longest = std::max(longest, length);
  }
  Layout layout{};
  layout.longest = longest;
  layout.prime = key_descriptor(description, 0)->key_length;
  layout.keys = align_8(sizeof(IndexedHandlerArea));
  layout.key_buffer = layout.keys + count * static_cast<uint32_t>(sizeof(KeyAccessArea));
  layout.last_read = layout.key_buffer + longest;
  layout.last_written = layout.last_read + layout.prime;
  layout.end = align_8(layout.last_written + longest);
  return layout;
}

uint32_t work_area_size(const FileControlBlock* file) { return layout_of(file).end; }

// Takes its offsets from the same layout_of that gave work_area_size its result. A buffer added to
// the head needs its room there, or the pointers set here run past the end of the area.
void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<IndexedHandlerArea*>(header);
  const FileDescriptionBlock* description = file->description;
  const KeyTable* table = key_table_of(description);
  Layout layout = layout_of(file);
  char* base = reinterpret_cast<char*>(area);
  area->alternate_key_count = table->alternate_count;
  area->key_of_reference = 0;
  area->keys = reinterpret_cast<KeyAccessArea*>(base + layout.keys);
  area->key_buffer = reinterpret_cast<uint8_t*>(base + layout.key_buffer);
  area->last_read_prime_key = reinterpret_cast<uint8_t*>(base + layout.last_read);
  area->last_written_prime_key = reinterpret_cast<uint8_t*>(base + layout.last_written);
  area->longest_key = layout.longest;
  area->prime_key_length = layout.prime;
  area->written_since_open = 0;
  std::memset(area->reversed_order_mark, 0, 4);
  // One call clears all three buffers and the padding behind them, because they are adjacent and
  // end the layout. The ACBs and RPLs lie before key_buffer and are not touched by it.
  std::memset(area->key_buffer, 0, layout.end - layout.key_buffer);
  for (uint32_t key = 0; key <= area->alternate_key_count; ++key) {
    KeyAccessArea& unit = area->keys[key];
    // Every key path gets the prime key's ACB and the same key_buffer. The buffer therefore holds
    // the key of one request at a time, whichever key that request uses.
    recdrivers::prepare_key_path(frame, file, key, unit.acb, unit.rpl, &area->keys[0].acb, area->key_buffer);
  }
}

// The handler checks the keys of what it opens itself.
void check_attributes(const Frame&, FileControlBlock*, FileWorkArea*, uint32_t) {}

bool going_with_alternates(const FileControlBlock* file) {
  // The null test must come before the alternate count is read, since that read goes through
  // work_area.
  return (file->request_flags & recdrivers::kErrorFound) == 0 && file->work_area != nullptr &&
         indexed_handler_area(file)->alternate_key_count != 0;
}

// An alternate key whose open failed; the last failing key's result stands.
void map_alternate_open(const Frame& frame, FileControlBlock* file, ACB* acb) {
  // A zero result means this key has nothing to report, which is normal when another key made the
  // group request fail.
  int32_t feedback = frame.layer.acb_result(acb);
  if (feedback == 0) return;
  // The two masks differ only in kAlternatesOpen; results 0x7F04 and 0x7F13 are reported without
  // it.
  constexpr uint8_t kStop = recdrivers::kOpenFailure | recdrivers::kPrimeOpen;
  constexpr uint8_t kStopAll = kStop | recdrivers::kAlternatesOpen;
  switch (feedback) {
    case 0x7F02: fail(file, 64, "EXCL-ERROR", kStopAll); break;
    case 0x7F03: fail(file, recdrivers::attribute_conflict(file), "ACC-METHOD", kStopAll); break;
    case 0x7F04: fail(file, 92, "NON-FILE  ", kStop); break;
    case 0x7F05: fail(file, 40, "NOT-ASSIGN", kStopAll); break;
    case 0x7F13: fail(file, 27, "INV-KEYSTR", kStop); break;
    default: fail(file, recdrivers::acb_text(frame.layer, file, acb), nullptr, kStopAll); break;
  }
}

// Request 56 on the alternate keys of every file still going; when it
// fails, every alternate key of those files is examined.
void open_alternate_keys(const Frame& frame, FileControlBlock* const* files, uint32_t count) {
  // The files are chosen once, before anything can fail, so the count, the fill and the later
  // examination all run over the same set.
  std::vector<FileControlBlock*> with_alternates;
  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!going_with_alternates(files[i])) continue;
    with_alternates.push_back(files[i]);
    total += indexed_handler_area(files[i])->alternate_key_count;
  }
  // Without alternate keys no request is made, and the files stay as they are.
  if (total == 0) return;
  ACB_LIST* acbs = recdrivers::new_acb_list(frame.pcb, total);
  // No list means no alternate key can be opened, so every file that has some is failed, not just
  // one.
  if (acbs == nullptr) {
    for (FileControlBlock* file : with_alternates) {
      fail(file, 39, "*NO PLIST*", recdrivers::kOpenFailure | recdrivers::kPrimeOpen);
    }
    return;
  }
  for (FileControlBlock* file : with_alternates) {
    IndexedHandlerArea* area = indexed_handler_area(file);
    // Starts at 1 because key 0 is the prime key. Files with 2 and 1 alternates give a total of 3,
    // exactly the entries filled here.
    for (uint32_t key = 1; key <= area->alternate_key_count; ++key) acbs->acbs[acbs->count++] = &area->keys[key].acb;
  }
  // The outcome is kept in a local because the list is freed on both paths. The ACBs it pointed to
  // belong to the work areas and can still be examined afterwards.
  bool failed = frame.layer.request(AM_OPEN_ALTERNATES, acbs) != 0;
  recdrivers::free_acb_list(frame.pcb, acbs);
  if (!failed) return;
  for (FileControlBlock* file : with_alternates) {
    IndexedHandlerArea* area = indexed_handler_area(file);
    for (uint32_t key = 1; key <= area->alternate_key_count; ++key) map_alternate_open(frame, file, &area->keys[key].acb);
  }
}

FileOperation slot(int32_t (*entry)(PROGRAM_CONTROL_AREA*, FileControlBlock*)) { return entry; }

// Assigns just the slots that the open and access modes allow; the others keep what they held on
// entry.
void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<IndexedHandlerArea*>(header);
  uint8_t access = file->description->access_mode;
  FileOperation* slots = file->slots;   // WRITE, READ, REWRITE, START, DELETE
  switch (file->open_mode) {
    case kInput:
      slots[1] = access == kSequential ? slot(QTR5VIDF_yrdinsq) : access == kDynamic ? slot(QTR5VIDF_yrdindy)
                                                                                     : slot(QTR5VIDF_yrdinrn);
      if (access != kRandom) slots[3] = slot(QTR5VIDF_ystinsq);
      break;
    case kInputOutput:
      if (access == kSequential) {
        slots[1] = slot(QTR5VIDF_yrdinsq);
        slots[2] = slot(QTR5VIDF_yrwiosq);
        slots[3] = slot(QTR5VIDF_ystinsq);
        slots[4] = slot(QTR5VIDF_ydliosq);
        break;
      }
      // Random and dynamic access share the REWRITE and DELETE entries, which look at the access
      // mode themselves, but READ and WRITE differ: the dynamic ones also maintain the position
      // flags.
      slots[0] = access == kDynamic ? slot(QTR5VIDF_ywrotdy) : slot(QTR5VIDF_ywrotrn);
      slots[1] = access == kDynamic ? slot(QTR5VIDF_yrdindy) : slot(QTR5VIDF_yrdinrn);
      slots[2] = slot(QTR5VIDF_yrwiody);
      if (access == kDynamic) slots[3] = slot(QTR5VIDF_ystinsq);
      slots[4] = slot(QTR5VIDF_ydliody);
      break;
    case kOutput:
      slots[0] = access == kSequential ? slot(QTR5VIDF_ywrotsq) : access == kDynamic ? slot(QTR5VIDF_ywrotdy)
                                                                                      : slot(QTR5VIDF_ywrotrn);
      break;
    default: slots[0] = slot(QTR5VIDF_ywrexsq); break;
  }
  // Must follow the switch, since it replaces the READ and START entries just chosen. Random
  // access gets no START here either.
  if (optional_absent) {
    slots[1] = slot(QTR5VIDF_yrdinunc);
    if (access != kRandom) slots[3] = slot(QTR5VIDF_ystinunc);
  }
  // Resets what the record operations carry from call to call. With written_since_open at 0 the
  // first sequential WRITE skips the ascending-key check, and a cleared mark makes reversed()
  // false.
  area->key_of_reference = 0;
  area->written_since_open = 0;
  std::memset(area->reversed_order_mark, 0, 4);
  std::memset(area->last_read_prime_key, 0, area->prime_key_length);
  std::memset(area->last_written_prime_key, 0, area->longest_key);
  // A leftover FWA_AT_END would make the first READ without a key fail with 34, and a leftover
  // FWA_NO_SPACE the first sequential WRITE with 44.
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
}

NativeDriver make_driver() {
  // The values are positional, so their order must follow the members of NativeDriver. The four
  // letters are the eye-catcher of this driver's work area.
  NativeDriver driver{recdrivers::NativeOrganization::kIndexed,
                      {'V', 'I', 'X', 'D'},
                      501,
                      502,
                      QTR5VIDF,
                      QTR5VIDF_yclosee,
                      0,
                      work_area_size,
                      prepare_blocks,
                      recdrivers::keyed_access_paths<IndexedHandlerArea>,
                      recdrivers::keyed_path_count<IndexedHandlerArea>,
                      check_attributes,
                      open_alternate_keys,
                      install_slots};
  driver.map_open = map_indexed_open;
  driver.alternate_end_is_closed = true;
  return driver;
}

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this source file.
const NativeDriver kIndexedHandlerDriver = make_driver();

}  // namespace handlerdrivers

// Binds the shared main entry to this driver's description, through which the steps above are
// reached.
int32_t QTR5VIDF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return handlerdrivers::handler_main_entry(handlerdrivers::kIndexedHandlerDriver, area, code_or_file, list);
}

int32_t QTR5VIDF_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(handlerdrivers::kIndexedHandlerDriver, QTR5VISF, owner, area, code);
}

// Installed by install_slots as the READ entry when the optional file is absent. It builds no
// IndexedOperation, so none of that constructor's steps run here.
int32_t QTR5VIDF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_keyed(handlerdrivers::handler_frame(area, 0), file);
}

int32_t QTR5VIDF_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::start_absent_keyed(handlerdrivers::handler_frame(area, 0), file);
}
