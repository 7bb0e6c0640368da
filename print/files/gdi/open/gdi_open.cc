// OPEN of GDI print files: the checks, the file state and its place in the
// process's (or the run unit's) list of open files, the printer set-up for
// the whole list, the record areas, and the release after a failure.

#include <cstdio>
#include <cstring>
#include <string>

#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/settings/print_information.h"
#include "platform/os/errors/system_error.h"

namespace printfiles {
namespace {

// Opens a list of files in stages: each file is checked and given a state, the printers are set up
// once for the whole list, then each file gets its record areas and is either completed or
// released. Failures pass from stage to stage as flags in request_flags, which is how a later
// stage knows to leave a failed file alone. A state is linked into the rcb or pcb list of open
// files when it is made, and stays marked FWA_BUSY until the open is completed.
constexpr int32_t kUnhandledOpenFailure = 551;
constexpr int32_t kUnusableFaceMessage = 365;

// Rounds up to a multiple of four: 5 gives 8, while 0 and 8 stay as they are.
uint32_t padded(uint32_t length) { return (length + 3) & ~3u; }

// The text an ASSIGN clause gives the file, as the state keeps it.
std::string_view assignment_of(FileControlBlock* file) {
  uint8_t kind = file->description->name_kind;
  std::string_view text(file->assign_text != nullptr ? file->assign_text : "",
                        file->assign_text != nullptr ? file->assign_length : 0);
  switch (kind) {
    case ASSIGN_FILE_IDENTIFIER:
    case ASSIGN_LITERAL:
    case ASSIGN_PRINTER_GDI: return text;
    case ASSIGN_DATA_NAME: {
      // Trailing blanks are cut from a data name only: "AB  " has its last non-blank at index 1
      // and keeps two characters. An all-blank name finds none and becomes empty.
      size_t end = text.find_last_not_of(' ');
      return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    }
    default: return {};
  }
}

// The result is the position in the table, so the order of the names matters: JIS90 gives 2. A
// value that matches no name gives 0, the same as JIS78.
int32_t jis_code_type(PCB* pcb) {
  std::string value = read_print_setting(pcb, {}, PrintSetting{"", "@JIS_CodeType", ""}, 8).text;
  const char* editions[] = {"JIS78", "JIS83", "JIS90", "VORTA83", "BASE"};
  for (int32_t i = 0; i < 5; ++i) {
    if (value == editions[i]) return i;
  }
  return 0;
}

}  // namespace

// back_link holds the address of the pointer that leads to this state, be it the list head or the
// next field of the state before it. That lets unlink_state remove a state without knowing its
// list or walking it. For the pcb list the caller holds LOCK_OPEN_FILE_LIST.
void link_state(FileWorkArea** head, GdiFileState* state) {
  state->header.next = *head;
  if (*head != nullptr) (*head)->back_link = &state->header.next;
  state->header.back_link = head;
  *head = &state->header;
}

void unlink_state(GdiFileState* state) {
  // A null back_link marks a state that is in no list, so unlinking twice does nothing the second
  // time.
  if (state->header.back_link == nullptr) return;
  *state->header.back_link = state->header.next;
  if (state->header.next != nullptr) state->header.next->back_link = state->header.back_link;
  state->header.next = nullptr;
  state->header.back_link = nullptr;
}

// The first matching test decides, so a busy file gets status 51 even when its other flags would
// also refuse it. Only open_mode 3 passes.
int32_t check_open_state(PROGRAM_CONTROL_AREA*, FileControlBlock* file) {
  clear_status(file);
  constexpr uint8_t kFailed = OPEN_FILE_HANDLED | OPEN_FAILED;
  GdiFileState* state = gdi_state_of(file);
  if (state != nullptr && (state->header.state_flags & FWA_BUSY)) {
    set_status(file, 51, "BLKED-FILE", kFailed);
  } else if (file->state_flags & FCB_OPEN) {
    set_status(file, 29, "DUPL-OPEN ", kFailed);
    // The refused mode is kept in requested_mode, and open_mode goes back to the mode recorded in
    // the existing state.
    file->requested_mode = file->open_mode;
    if (state != nullptr) file->open_mode = state->header.open_mode;
  } else if (file->state_flags & FCB_CLOSED_WITH_LOCK) {
    set_status(file, 26, "LOCKED    ", kFailed);
  } else if (file->open_mode != 3) {
    set_status(file, 2, "OPEN-MODE ", kFailed);
  } else {
    return 0;
  }
  return -1;
}

// The state and its names share one block: the structure, then the program name, the assignment
// and the class name, each padded to four bytes. Names of 8, 13 and 0 bytes add 8 + 16 + 0 = 24
// bytes.
int32_t allocate_gdi_state(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  constexpr uint8_t kFailed = OPEN_FILE_HANDLED | OPEN_FAILED;
  bool thread_memory = (file->option_byte & 0xA0) != 0;
  uint8_t kind = file->description->name_kind;
  uint8_t code_set = area->code_set & 0x1F;
  bool converting = ebcdic_service_ready(pcb) && (code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN);

  // The assignment as the state keeps it: converted to the maker's code set
  // in an EBCDIC-type program.
  std::string assignment(assignment_of(file));
  if (converting && kind != ASSIGN_PRINTER_GDI) {
    // The conversion gets the raw text and its kind, not the blank-trimmed result of
    // assignment_of.
    std::string_view raw(file->assign_text != nullptr ? file->assign_text : "",
                         file->assign_text != nullptr ? file->assign_length : 0);
    ConvertedName converted = convert_assign_name(area, kind, raw);
    if (converted.outcome != ConvertedName::Outcome::kConverted) {
      set_status(file, 127, "", kFailed | OPEN_STATE_MADE);
      char text[33];
      std::snprintf(text, sizeof text, "CNVER=%X", converted.error);
      set_extended_detail(area, file, text);
      return -1;
    }
    assignment = converted.text;
  }
  uint32_t class_length = area->class_name != nullptr ? area->class_name_length : 0;
  uint32_t size = static_cast<uint32_t>(sizeof(GdiFileState)) + padded(area->name_length) +
                  padded(static_cast<uint32_t>(assignment.size())) + padded(class_length);
  auto* state = static_cast<GdiFileState*>(file_memory(area, thread_memory, size));
  if (state == nullptr) {
    set_status(file, 39, "*NO FWA*  ", kFailed);
    return -1;
  }
  // The rcb list is changed without a lock; the pcb list is changed only under
  // LOCK_OPEN_FILE_LIST. The same choice decides where the memory comes from, so it must be passed
  // again when the block is freed.
  if (thread_memory) {
    link_state(&area->rcb->open_files, state);
  } else {
    LockResult taken = take_lock(pcb, LOCK_OPEN_FILE_LIST);
    if (taken.result != 0) {
      free_file_memory(area, false, state);
      set_lock_failure(area, file, taken.result, taken.error, 134, kFailed);
      return -1;
    }
    link_state(&pcb->open_files, state);
    LockResult released = release_lock(pcb, LOCK_OPEN_FILE_LIST);
    if (released.result != 0) {
      // The state must not stay linked once it is freed: it is taken out
      // again, whatever the lock says now.
      unlink_state(state);
      free_file_memory(area, false, state);
      set_lock_failure(area, file, released.result, released.error, 134, kFailed);
      return -1;
    }
  }
  // The file points at the state only from here on, so the lock failures above can free the block
  // without leaving a pointer to it in the file.
  file->work_area = state;
  FileWorkArea& h = state->header;
  std::memcpy(h.eye_catcher, "PGDI", 4);
  h.keep_flags = (file->description->organization & 0x02) ? 0x80 : 0;
  h.status_level = area->standard_level;  // the core closes a file left open from level 3 on
  h.national_flags = area->national_flags;
  h.format_level = area->format_level;
  h.open_mode = file->open_mode;
  h.option_flags = file->option_byte;
  h.code_set = area->code_set;
  h.name_kind = kind;
  // tail starts right behind the structure and must advance by the same padded lengths that were
  // summed into size, or a name would run past the block.
  char* tail = reinterpret_cast<char*>(state + 1);
  std::memcpy(tail, area->program_name, area->name_length);
  h.program_name = tail;
  h.program_name_length = area->name_length;
  tail += padded(area->name_length);
  std::memcpy(tail, assignment.data(), assignment.size());
  h.file_name = tail;
  h.file_name_length = static_cast<uint16_t>(assignment.size());
  tail += padded(static_cast<uint32_t>(assignment.size()));
  state->jis_code_type = converting ? jis_code_type(pcb) : 0;
  if (class_length != 0) {
    std::memcpy(tail, area->class_name, class_length);
    h.second_name = tail;
    h.second_name_length = static_cast<uint16_t>(class_length);
    h.second_name_flag = 1;
  }
  h.close_routine = nullptr;
  // Until complete_gdi_open clears this flag, check_open_state refuses another OPEN of the file
  // with status 51.
  h.state_flags |= FWA_BUSY;
  h.last_operation = 0;
  // The field has 16 bits, so a larger block is recorded as 65535; the allocation above used the
  // full size.
  h.size = static_cast<uint16_t>(std::min<uint32_t>(size, 0xFFFF));
  std::memcpy(state->direction_code, "LLLL", 4);
  char folder[2] = {};
  // Only the presence of the option counts here; the text read into folder is not used.
  bool overlay_folder = read_option(pcb, "FOVLDIR", folder, 1).has_value();
  state->page_flags = overlay_folder ? 0 : PAGE_FLAG_NO_OVERLAY_FOLDER;
  // Tells release_failed_open that this OPEN made a state which it has to release.
  file->request_flags |= OPEN_STATE_MADE;
  return 0;
}

// Turns the one result of the printer set-up into a status for one file; the caller repeats it for
// each file not yet handled. Except for kSetupDone and the unusable face, each code marks the file
// as failed with a state to release.
void report_setup_result(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t code) {
  constexpr uint8_t kFailed = OPEN_FILE_HANDLED | OPEN_STATE_MADE | OPEN_FAILED;
  PCB* pcb = area->pcb;
  switch (code) {
    case kSetupDone: return;
    case kSetupNoOverlayLibrary: return set_status(file, 103, "LOAD      ", kFailed);
    case kSetupUnusableFace: {
      GdiFileState* state = gdi_state_of(file);
      // This case reports through a message and an abend, both numbered 365, instead of a file
      // status.
      pcb->vector.QTR1MESS(pcb, kUnusableFaceMessage, 0, 1, state != nullptr ? state->missing_face : "");
      pcb->vector.QTR1ABND(pcb, 0, kUnusableFaceMessage);
      return;
    }
    case kSetupNoPrinter: return set_status(file, 40, "*NO DD ST*", kFailed);
    case kSetupNoMemory: return set_status(file, 39, "*NO PARM* ", kFailed);
    case kSetupSystemFailure: {
      set_status(file, 2, "", kFailed);
      char text[33];
      std::snprintf(text, sizeof text, "ERFLD=%X", platform::os::last_error());
      set_extended_detail(area, file, text);
      return;
    }
    default: return set_status(file, 2, "ERFLD=101 ", kFailed);
  }
}

// A program that brings its own record area keeps it; the state then gets a separate area only in
// the cases tested below. Otherwise the new area serves both the file and the state.
int32_t allocate_record_areas(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  const FileDescriptionBlock* d = file->description;
  bool program_owns = file->record_area != nullptr;
  if (program_owns) {
    bool wanted = (file->open_mode == 3 || file->open_mode == 4) &&
                  (file->option_byte & 0x06 || d->name_kind == ASSIGN_PRINTER_GDI || (d->organization & 0x02));
    if (!wanted) return 0;
  }
  bool thread_memory = per_thread(state);
  state->area_flags |= AREA_ALLOCATED;
  // A maximum record of 0 still gets one byte. In a Unicode program a second area of twice the
  // size is added: 132 gives 264.
  uint32_t size = d->maximum_record > 0 ? d->maximum_record : 1;
  uint32_t wide = (area->code_set & 0x1F) == CODE_SET_UNICODE ? 2 * size : 0;
  void* record = file_memory(area, thread_memory, size);
  void* record_wide = nullptr;
  if (record != nullptr && wide != 0) {
    record_wide = file_memory(area, thread_memory, wide);
    // Giving the first area back and clearing record sends this failure into the test below, so
    // the file ends up with both areas or neither.
    if (record_wide == nullptr) free_and_clear(area, thread_memory, record);
  }
  if (record == nullptr) {
    set_status(file, 39, "*NO RAREA*", OPEN_FILE_HANDLED | OPEN_STATE_MADE | OPEN_RECORD_AREA_FAILED | OPEN_FAILED);
    return -1;
  }
  if (!program_owns) file->record_area = record;
  state->record_area = record;
  state->record_area_wide = record_wide;
  return 0;
}

int32_t complete_gdi_open(PROGRAM_CONTROL_AREA*, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  // WRITE is the only record operation of a print file; the others answer
  // "not allowed".
  for (FileOperation& slot : file->slots) slot = gdi_operation_slot();
  // Has to follow the loop, which fills slot 0 like the others.
  file->slots[0] = reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5PGDI_ywrotsqa));
  state->header.close_routine = &QTR5PGDI_yclosee;
  std::memcpy(state->overlay_in_force, "    ", 4);
  state->header.position_flags |= GDI_OPEN_DONE;
  file->state_flags |= FCB_OPEN;
  state->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  state->header.last_operation = 'O';
  return 0;
}

int32_t release_failed_open(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  // A return of 0 from report_status leads to the abend, before anything of the file is released.
  if (report_status(area, file) == 0) pcb->vector.QTR1ABND(pcb, 1, kUnhandledOpenFailure);
  release_extended_detail(area, file);
  // Having a state is not enough: a refused duplicate OPEN also finds one, and that belongs to the
  // file already open. The flag tells the two apart.
  if (gdi_state_of(file) == nullptr || !(file->request_flags & OPEN_STATE_MADE)) return -1;
  release_gdi_state(area, file);
  file->work_area = nullptr;
  return -1;
}

int32_t open_gdi_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  if (list == nullptr || list->count == 0) return 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    // The result of the allocation is not needed, since a failure has already marked the file.
    if (check_open_state(area, file) == 0) allocate_gdi_state(area, file);
  }
  int32_t code = set_up_printers(area, list);
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    // A file refused in the first loop keeps its own status instead of taking the printer result.
    if (!(file->request_flags & OPEN_FILE_HANDLED)) report_setup_result(area, file, code);
  }
  int32_t outcome = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    // allocate_record_areas can itself set OPEN_FAILED, so the flag is read again on the next line
    // to choose between release and completion.
    if (!(file->request_flags & OPEN_FAILED)) allocate_record_areas(area, file);
    outcome = (file->request_flags & OPEN_FAILED) ? release_failed_open(area, file) : complete_gdi_open(area, file);
  }
  return outcome;
}

}  // namespace printfiles
