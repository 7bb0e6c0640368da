// CLOSE of a list of files (the CLOSE statement, request 5's close of the
// open files, and the closes at the end of a program or run unit): the
// checks of each file, one group close of the ACBs of all files that
// passed, the evaluation of its failures, then for each file the release
// of its FWA or the report of its failure.

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

constexpr uint8_t kWithLock = 0x08;          // FileControlBlock.phrase_flags of a CLOSE
constexpr uint8_t kDuplicateCloseOption = 0x40;  // PCB.file_flags

FileWorkArea* work_area(const FileControlBlock* file) { return static_cast<FileWorkArea*>(file->work_area); }
bool passed(const FileControlBlock* file) { return (file->request_flags & kErrorFound) == 0; }
bool statement_close(const Frame& frame) { return frame.code == DRIVER_CLOSE; }

}  // namespace

void close_checks(FileControlBlock* file) {
  clear_status(file);
  std::memset(file->detail_text, ' ', kDetailLength);
  FileWorkArea* area = work_area(file);
  if (area == nullptr) {
    fail(file, 30, "NOT-OPENED");
  } else if (area->state_flags & FWA_BUSY) {
    fail(file, 51, "BLKED-FILE");
    file->request_flags &= static_cast<uint8_t>(~kOwnWorkArea);
  } else if (area->position_flags & kOptionalAbsent) {
    // Nothing was opened in the access method; the FWA goes all the same.
    set_result(file, 0, "*UNOPN CL*");
    file->request_flags |= kErrorFound;
  } else {
    area->state_flags |= FWA_BUSY;
  }
}

namespace {

// One group request (CLOSE or CLOSE UNIT) on the paths of the files that
// passed and that `wanted` selects; 0 when there were none.
template <typename Wanted>
int32_t close_group(const NativeDriver& driver, const Frame& frame, FileControlBlock* const* files, uint32_t count,
                    int32_t request, Wanted&& wanted) {
  uint32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (passed(files[i]) && wanted(files[i])) total += driver.path_count(work_area(files[i]));
  }
  if (total == 0) return 0;
  ACB_LIST* acbs = new_acb_list(frame.pcb, total);
  if (acbs == nullptr) {
    for (uint32_t i = 0; i < count; ++i) {
      if (passed(files[i]) && wanted(files[i])) fail(files[i], 39, "*NO PLIST*");
    }
    return 0;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (passed(files[i]) && wanted(files[i])) {
      acbs->count += driver.access_paths(work_area(files[i]), &acbs->acbs[acbs->count], true);
    }
  }
  int32_t result = frame.layer.request(request, acbs);
  free_acb_list(frame.pcb, acbs);
  return result;
}

// A file whose driver closes it as a unit (the CLOSE UNIT phrase) gets
// CLOSE UNIT first; then every file gets CLOSE, so that none stays open in
// the file manager once its FWA is released.
int32_t close_paths(const NativeDriver& driver, const Frame& frame, FileControlBlock* const* files, uint32_t count) {
  std::vector<const FileControlBlock*> as_unit;
  for (uint32_t i = 0; i < count; ++i) {
    if (passed(files[i]) && driver.close_as_unit != nullptr && driver.close_as_unit(files[i])) {
      as_unit.push_back(files[i]);
    }
  }
  int32_t units = 0;
  if (!as_unit.empty()) {
    units = close_group(driver, frame, files, count, AM_CLOSE_UNIT, [&](const FileControlBlock* file) {
      return std::find(as_unit.begin(), as_unit.end(), file) != as_unit.end();
    });
  }
  int32_t closed = close_group(driver, frame, files, count, AM_CLOSE, [](const FileControlBlock*) { return true; });
  return units != 0 ? units : closed;
}

}  // namespace

void finish_close(const NativeDriver& driver, const Frame& frame, FileControlBlock* file) {
  if (file->result_code != 0) {
    if (!driver.reports_close_result || !statement_close(frame) || frame.report(file) != 0) {
      frame.end_run_unit(1, driver.close_failure_code);
    }
    file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  }
  FileWorkArea* area = work_area(file);
  if (file->phrase_flags & kWithLock) file->state_flags |= FCB_CLOSED_WITH_LOCK;
  area->last_operation = 'C';
  area->state_flags |= FWA_BUSY;
  frame.layer.request(AM_FREE_FWA, area);
  file->work_area = nullptr;
  reset_slots(driver, file);
  file->state_flags &= static_cast<uint8_t>(~FCB_OPEN);
  file->open_mode = 0;
}

namespace {

// A close no statement asked for failed: message 302 names the file and
// the run unit ends.
[[noreturn]] void end_with_302(const Frame& frame, FileControlBlock* file) {
  if (FileWorkArea* area = work_area(file)) {
    area->end_message = 302;
    area->end_letters[0] = 'U';
    area->end_letters[1] = 'C';
    frame.pcb->vector.QTR5IOER(reinterpret_cast<PROGRAM_CONTROL_AREA*>(frame.pcb), 0x202, area);
  }
  frame.end_run_unit(0, 302);
}

bool closing_of_duplicate_is_quiet(const Frame& frame, const FileControlBlock* file) {
  return (frame.pcb->file_flags & kDuplicateCloseOption) && std::memcmp(file->detail_text, "NOT-OPENED", 10) == 0;
}

}  // namespace

void close_files(const NativeDriver& driver, const Frame& frame, FileControlBlock* const* files, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) close_checks(files[i]);
  if (close_paths(driver, frame, files, count) != 0) {
    for (uint32_t i = 0; i < count; ++i) {
      FileControlBlock* file = files[i];
      if (!passed(file)) continue;
      std::vector<ACB*> paths(driver.path_count(work_area(file)));
      uint32_t n = driver.access_paths(work_area(file), paths.data(), true);
      if (driver.map_close != nullptr) {
        driver.map_close(frame.layer, file, paths.data(), n);
      } else {
        map_close_feedback(frame.layer, file, paths[0], paths.data() + 1, n - 1, driver.organization);
      }
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    FileControlBlock* file = files[i];
    if (!(file->request_flags & kRequestFailed) && driver.after_close != nullptr) driver.after_close(frame, file);
    if (!(file->request_flags & kRequestFailed)) {
      finish_close(driver, frame, file);
      continue;
    }
    if (!statement_close(frame)) end_with_302(frame, file);
    if (closing_of_duplicate_is_quiet(frame, file)) continue;
    reset_slots(driver, file);
    if (frame.report(file) == 0) frame.end_run_unit(1, driver.close_failure_code);
    file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  }
}

}  // namespace recdrivers
