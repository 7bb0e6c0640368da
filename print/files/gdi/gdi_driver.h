// The GDI print driver's steps, for its entry and its tests.
#pragma once

#include <cstdint>
#include <string>

#include "print/files/gdi/gdi_file_state.h"

namespace platform::print {
struct Printer;
}

namespace printfiles {

// Set-up codes of set_up_printers.
enum SetupCode : int32_t {
  kSetupDone = 0,
  kSetupNoOverlayLibrary = 4,
  kSetupUnusableFace = 96,
  kSetupNoPrinter = 97,
  kSetupNoMemory = 98,
  kSetupSystemFailure = 99,
  kSetupProfileFull = 100,
};

// QTR5PGDI as a file's operation slot: every record operation is refused.
inline FileOperation gdi_operation_slot() {
  return reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5PGDI));
}

int32_t open_gdi_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);
int32_t check_open_state(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t allocate_gdi_state(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t set_up_printers(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);
void report_setup_result(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t code);
int32_t allocate_record_areas(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t complete_gdi_open(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t release_failed_open(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

// A state at the head of a list of open files (the process's or the run
// unit's), and out of it again.
void link_state(FileWorkArea** head, GdiFileState* state);
void unlink_state(GdiFileState* state);

// Frees everything a file's state holds and the state itself (taken out of
// its list); the FileControlBlock's state pointer is cleared. A state that
// cannot be unlinked (lock 4 failed) is left in its list and not freed.
// Answers the lock's failure, 0 when the state went.
int32_t release_gdi_state(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// Its parts: the record areas the driver made; the fonts, printer, document
// and blocks (the state stays); the state itself out of its list (0, or the
// failure of lock 4, which leaves it in place).
void release_record_areas(RCB* rcb, FileControlBlock* file);
void release_file_resources(RCB* rcb, GdiFileState* state);
int32_t free_gdi_state(RCB* rcb, PCB* pcb, FileControlBlock* file);

// The end of a file at CLOSE (request 2 and 5) and of files left open.
int32_t close_gdi_files(PROGRAM_CONTROL_AREA* area, int32_t close_code, FILE_CONTROL_BLOCK_LIST* list);
int32_t close_listed_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);
// The process state's release at the end of the runtime.
int32_t release_shared_state(PCB* pcb);

// A printer's device context made with a settings record (null when the
// settings describe no printable page).
platform::gdi::DeviceContext* create_printer_dc(const PrinterSettings& settings,
                                                const platform::print::Printer& printer);

// Ends the file's print document and hands its job on (to the print system
// or the spool folder); the job goes. 0, or 99 with the last error set.
int32_t end_print_document(GdiFileState* state);

// The print information and font table files of a file; the assignment
// text becomes the PRTOUT key's value when the print information file has
// one. 0, or 8 for a ",FONT(" group that is not closed.
int32_t find_print_info_names(std::string& text, PCB* pcb, FileControlBlock* file);

// The process-wide state (made once, under lock 34).
GdiSharedState* shared_state(PCB* pcb);
// Makes it when the process has none: 0, the failure of lock 34 (-1, -2, -3,
// with the lock's error word), or kSharedNoMemory.
inline constexpr int32_t kSharedNoMemory = -98;
int32_t make_shared_state(PROGRAM_CONTROL_AREA* area, uint32_t* lock_error);

// Font sets of a file at OPEN: 0, or set-up code 96, 98 or 99.
int32_t prepare_font_sets(PROGRAM_CONTROL_AREA* area, GdiFileState* state);

// Runs one enumeration phase over the printer's fonts (a face or all).
void enumerate_phase(GdiFileState* state, RCB* rcb, int32_t phase, const char* face);

// A font description's face compared with a name in the ANSI code page.
bool face_is(const PrintFontRecord& record, const char* ansi_face);

}  // namespace printfiles
