// UNLOCK of a list of files (their record locks released in one request),
// and the close of a file that a program or a run unit left open, run on a
// control block rebuilt from the file's FWA: the program's own block may be
// gone by then.

#include <cstring>
#include <initializer_list>
#include <vector>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

// Releases the record locks of a list of files with a single request, and closes a file for which
// only the FWA is left. The unlock works in passes over the list: check and count, collect the
// ACBs, then report; kErrorFound in a file's request_flags carries its failure from one pass to
// the next. The close builds a control block on the stack, ties the file's ACBs to it and hands it
// to the common close_files.
constexpr int32_t kCloseOfProgramFiles = 6;

FileWorkArea* work_area(const FileControlBlock* file) { return static_cast<FileWorkArea*>(file->work_area); }

// The null check must come first, as the other two read the FWA. Only the first failure that
// applies is recorded.
void unlock_checks(FileControlBlock* file) {
  clear_status(file);
  FileWorkArea* area = work_area(file);
  if (area == nullptr) {
    fail(file, 106, "NOT-OPENED");
  } else if (area->state_flags & FWA_BUSY) {
    fail(file, 105, "BLKED-FILE");
  } else if ((area->position_flags & kOptionalAbsent) && area->open_mode == 1) {
    fail(file, 92, "NON-FILE  ");
  }
}

// Tests from the lowest bit up and returns a single bit: 0xC0 gives 0x40, and 0x0F gives 0.
uint8_t option_byte_of(uint8_t option_flags) {
  for (uint8_t bit : {0x10, 0x20, 0x40, 0x80}) {
    if (option_flags & bit) return bit;
  }
  return 0;
}

}  // namespace

void unlock_files(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  uint32_t going = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    unlock_checks(list->files[i]);
    if (!(list->files[i]->request_flags & kErrorFound)) {
      // This sum sizes the ACB list, so it has to cover what access_paths appends for the same
      // file and the same every_unit.
      going += driver.every_unit ? driver.path_count(work_area(list->files[i])) : 1;
    }
  }
  if (going != 0) {
    ACB_LIST* acbs = new_acb_list(frame.pcb, going);
    for (uint32_t i = 0; i < list->count; ++i) {
      FileControlBlock* file = list->files[i];
      if (file->request_flags & kErrorFound) continue;
      // Without a list no lock can be released, so each file that had passed the checks fails
      // here.
      if (acbs == nullptr) {
        fail(file, 39, "*NO PLIST*");
      } else {
        // The count is both the next free slot and the running total, which keeps the entries of
        // all files adjacent.
        acbs->count += driver.access_paths(work_area(file), &acbs->acbs[acbs->count], driver.every_unit);
      }
    }
    if (acbs != nullptr) {
      frame.layer.request(AM_UNLOCK, acbs);
      free_acb_list(frame.pcb, acbs);
    }
  }
  // Reports wait until the request is done, so one file's failure doesn't hold up the unlocking of
  // the others.
  for (uint32_t i = 0; i < list->count; ++i) {
    if (list->files[i]->request_flags & kErrorFound) frame.report(list->files[i]);
  }
}

int32_t close_left_open(const NativeDriver& driver, AccessMethodEntry access_method, void* owner, FileWorkArea* area,
                        int32_t code) {
  // The code decides what owner points to: a PCB at process end, otherwise an RCB. A wrong pairing
  // would cast to the wrong type.
  bool process_end = code == FWA_CLOSE_PROCESS;
  PCB* pcb = process_end ? static_cast<PCB*>(owner) : static_cast<RCB*>(owner)->pcb;
  RCB* rcb = process_end ? nullptr : static_cast<RCB*>(owner);
  FileDescriptionBlock description{};
  FileControlBlock file{};
  description.name_kind = area->name_kind;
  file.description = &description;
  file.open_mode = area->open_mode;
  file.work_area = area;
  file.state_flags = FCB_OPEN;
  file.option_byte = option_byte_of(area->option_flags);
  // The names are not copied but point to those in the FWA, which outlast the program's storage.
  file.own_name = area->file_name;
  file.assign_text = area->file_name;
  file.assign_length = area->file_name_length;
  file.statement_code = FILE_CLOSE;
  std::memcpy(file.marker, "FMB1", 4);
  // The ACBs answer to this block from now on.
  std::vector<ACB*> paths(driver.path_count(area));
  uint32_t count = driver.access_paths(area, paths.data(), true);
  // The ACBs now point to a local variable, so the close has to be finished before this function
  // returns.
  for (uint32_t i = 0; i < count; ++i) paths[i]->file = &file;
  Frame frame{nullptr, pcb, rcb,
              {process_end ? static_cast<void*>(pcb) : static_cast<void*>(rcb), access_method},
              process_end ? FWA_CLOSE_PROCESS : kCloseOfProgramFiles};
  FileControlBlock* one = &file;
  close_files(driver, frame, &one, 1);
  return 0;
}

}  // namespace recdrivers
