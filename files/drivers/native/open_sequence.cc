// OPEN of a list of files: the checks and the FWA of each, one group open
// of their prime ACBs, the driver's checks of what was opened, then for
// each file its operation slots or its failure path. A file the
// file-system choice could not place arrives already failed and reported.

#include <cstring>

#include "files/drivers/assign/name_block.h"
#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

constexpr int16_t kDuplicateOpen = 29;

bool failed(const FileControlBlock* file) { return (file->request_flags & kErrorFound) != 0; }

FileWorkArea* work_area(const FileControlBlock* file) { return static_cast<FileWorkArea*>(file->work_area); }

// The checks before anything is made: a busy file, a file that is open, a
// file closed WITH LOCK.
bool open_checks_pass(const NativeDriver& driver, const Frame& frame, FileControlBlock* file) {
  clear_status(file);
  std::memset(file->detail_text, ' ', kDetailLength);
  FileWorkArea* area = work_area(file);
  if (area != nullptr && (area->state_flags & FWA_BUSY)) {
    fail(file, 51, "BLKED-FILE");
  } else if (file->state_flags & FCB_OPEN) {
    fail(file, kDuplicateOpen, "DUPL-OPEN ");
    file->requested_mode = file->open_mode;
    if (area != nullptr) file->open_mode = area->open_mode;
  } else if (file->state_flags & FCB_CLOSED_WITH_LOCK) {
    fail(file, 26, "LOCKED    ");
  } else {
    return driver.open_check == nullptr || driver.open_check(frame, file);
  }
  return false;
}

// Request 4: an FWA for the file, linked to it and headed.
bool make_work_area(const NativeDriver& driver, const Frame& frame, FileControlBlock* file) {
  uint32_t fixed = driver.work_area_size(file);
  uint32_t size = fixed + work_area_names_size(frame.area, file);
  FileWorkArea* area = nullptr;
  int32_t result = frame.layer.request(AM_ALLOCATE_FWA, &area, size, file, frame.pcb);
  if (area == nullptr || result < 0) {
    if (result < 0 && (file->request_flags & kRequestFailed)) {
      // The layer's process lock failed; a time-out or other failure left
      // its extra text in the file.
      fail(file, static_cast<int16_t>(133 - result), result == -1 ? "ABANDONED " : nullptr);
    } else {
      fail(file, 39, "*NO FWA*  ");
    }
    return false;
  }
  file->work_area = area;
  fill_work_area_header(driver, frame, file, area, size, reinterpret_cast<char*>(area) + fixed);
  file->request_flags |= kOwnWorkArea;
  return true;
}

// Request 44 on the prime ACBs of the files still going; null list memory
// fails each of them.
int32_t open_prime_paths(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  uint32_t going = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    if (!failed(list->files[i])) going += driver.every_unit ? driver.path_count(work_area(list->files[i])) : 1;
  }
  if (going == 0) return 0;
  ACB_LIST* acbs = new_acb_list(frame.pcb, going);
  if (acbs == nullptr) {
    for (uint32_t i = 0; i < list->count; ++i) {
      if (!failed(list->files[i])) fail(list->files[i], 39, "*NO PLIST*", kOpenFailure);
    }
    return 0;
  }
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (!failed(file)) acbs->count += driver.access_paths(work_area(file), &acbs->acbs[acbs->count], driver.every_unit);
  }
  int32_t result = frame.layer.request(AM_OPEN, acbs);
  free_acb_list(frame.pcb, acbs);
  return result;
}

void install(const NativeDriver& driver, const Frame& frame, FileControlBlock* file) {
  FileWorkArea* area = work_area(file);
  reset_slots(driver, file);
  driver.install_slots(file, area, (area->position_flags & kOptionalAbsent) != 0);
  if (file->result_code != 0 && frame.report(file) != 0) frame.end_run_unit(1, driver.open_failure_code);
  area->position_flags |= kPositionEstablished;
  file->state_flags |= FCB_OPEN;
  area->last_operation = 'O';
  area->state_flags &= static_cast<uint8_t>(~FWA_BUSY);
}

// Closes one ACB of a failed OPEN; answers false when the close failed
// (the file's result then says why). `end_is_closed`: an ACB at its end
// (0x7F01) counts as closed.
bool close_one(const NativeDriver& driver, const Frame& frame, FileControlBlock* file, ACB* acb, int32_t* feedback,
               bool end_is_closed = false) {
  ACB_LIST single{1, {acb}};
  *feedback = 0;
  if (frame.layer.request(AM_CLOSE, &single) == 0) return true;
  *feedback = frame.layer.acb_result(acb);
  if (*feedback == 0 || (end_is_closed && *feedback == AMC_END_OF_FILE)) return true;
  int16_t code = 0;
  if (driver.close_failure_text != nullptr) {
    code = driver.close_failure_text(frame.layer, file, acb, *feedback);
  } else {
    std::memset(file->detail_text, ' ', kDetailLength);
    acb->detail_text = file->detail_text;
    code = static_cast<int16_t>(frame.layer.request(AM_ACB_ERROR_TEXT, acb));
  }
  set_result(file, code, nullptr);
  file->request_flags = static_cast<uint8_t>((file->request_flags | kErrorFound | kRequestFailed) & ~kOwnWorkArea);
  return false;
}

void take_failure_path(const NativeDriver& driver, const Frame& frame, FileControlBlock* file) {
  if (file->report_flags & FCB_OPEN_FAILURE_REPORTED) {
    file->report_flags &= static_cast<uint8_t>(~FCB_OPEN_FAILURE_REPORTED);
  } else if (frame.report(file) == 0) {
    frame.end_run_unit(1, driver.open_failure_code);
  }
  bool close_failed = false;
  FileWorkArea* area = work_area(file);
  if (area != nullptr && driver.every_unit && (file->request_flags & kOwnWorkArea)) {
    // Every unit the group open opened is closed again, whichever failed;
    // the FWA of a file already open (a duplicate OPEN) is not this OPEN's
    // and its units stay open.
    std::vector<ACB*> paths = listed_paths(driver, area);
    int32_t feedback = 0;
    for (ACB* acb : paths) {
      bool opened = (acb->state & (ACB_STATE_OPEN | ACB_STATE_DIRECT_OPEN)) && !(acb->state & ACB_STATE_FAILED);
      if (opened && !close_one(driver, frame, file, acb, &feedback)) close_failed = true;
    }
  } else if (area != nullptr && (file->request_flags & (kPrimeOpen | kAlternatesOpen))) {
    std::vector<ACB*> paths(driver.path_count(area));
    uint32_t count = driver.access_paths(area, paths.data(), true);
    int32_t feedback = 0;
    if (file->request_flags & kPrimeOpen) close_failed = !close_one(driver, frame, file, paths[0], &feedback);
    if (file->request_flags & kAlternatesOpen) {
      for (uint32_t i = 1; i < count; ++i) {
        if (close_one(driver, frame, file, paths[i], &feedback, driver.alternate_end_is_closed)) continue;
        close_failed = true;
        if (feedback != AMC_END_OF_FILE) break;
      }
    }
  }
  if ((file->request_flags & kOwnWorkArea) && !close_failed) {
    frame.layer.request(AM_FREE_FWA, area);
    file->work_area = nullptr;
  }
  if (close_failed) frame.report(file);
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
}

}  // namespace

std::vector<ACB*> listed_paths(const NativeDriver& driver, FileWorkArea* area) {
  std::vector<ACB*> paths(driver.every_unit ? driver.path_count(area) : 1);
  paths.resize(driver.access_paths(area, paths.data(), driver.every_unit));
  return paths;
}

void open_files(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (failed(file)) continue;
    if (open_checks_pass(driver, frame, file) && make_work_area(driver, frame, file)) {
      driver.prepare_blocks(frame, file, work_area(file));
    }
  }
  int32_t opened = open_prime_paths(driver, frame, list);
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (failed(file)) continue;
    std::vector<ACB*> paths = listed_paths(driver, work_area(file));
    for (uint32_t unit = 0; unit < paths.size() && !failed(file); ++unit) {
      bool optional_absent = false;
      if (opened != 0) {
        bool mapped = driver.map_open != nullptr
                          ? driver.map_open(frame.layer, file, paths[unit], &optional_absent)
                          : map_open_feedback(frame.layer, file, paths[unit], driver.organization, &optional_absent);
        if (mapped) break;
      }
      driver.check_attributes(frame, file, work_area(file), unit);
    }
  }
  if (driver.open_further_units != nullptr) driver.open_further_units(frame, list->files, list->count);
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (file->request_flags & kRequestFailed) {
      take_failure_path(driver, frame, file);
    } else {
      install(driver, frame, file);
    }
    if (file->name_block != nullptr && frame.rcb != nullptr) release_name_block(frame.rcb, file);
  }
}

}  // namespace recdrivers
