// What the database ISAM library's drivers (indexed, sequential) share on
// the native driver frame: the frame of a request through QTR5VISE, the
// OPEN results of an opened ACB and the CLOSE results, the call of one
// library routine through the RPL's routine table, and the rows of the
// record operations' result tables that every driver maps alike.
#pragma once

#include <cstdint>

#include "files/drivers/methods/loaded_drivers.h"
#include "files/drivers/methods/record_failures.h"
#include "files/drivers/native/native_frame.h"

namespace isamdrivers {

using recdrivers::Frame;
using recdrivers::LayerCaller;
using recdrivers::NativeDriver;

// FileWorkArea.position_flags of the keyed drivers (indexed, relative).
inline constexpr uint16_t kPositionValid = 0x8000;   // the sequential position is valid
inline constexpr uint16_t kRecordPosition = 0x4000;  // the last operation established a record position
inline constexpr uint16_t kFirstWriteDone = 0x2000;  // the first WRITE since OPEN is done

// A request of a driver: its access method is QTR5VISE, called directly
// (it lives in this library; it is also routine-vector slot 38).
Frame isam_frame(PROGRAM_CONTROL_AREA* area, int32_t code);

// The main entry of an ISAM driver: UNLOCK answers 0 (the library keeps
// no record locks it would release); the rest as every driver over a
// loaded access method (files/drivers/methods/loaded_drivers.h).
int32_t isam_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                        FILE_CONTROL_BLOCK_LIST* list);

// --- OPEN and CLOSE (open_results.cc) ---------------------------------------
// A file of the process-wide storage classes in a multithreaded run needs
// the process's database session (`session_allows`; the relative driver
// refuses such files even then): false, with 107 "UNSUPPORT ", without one.
bool storage_class_allowed(const Frame& frame, FileControlBlock* file, bool session_allows = true);
// Request 60 as the CLOSE results take it: that of every driver over a
// loaded access method.
inline int16_t isam_error_text(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t code) {
  return recdrivers::method_error_text(layer, file, acb, code);
}
// The OPEN results of an ACB that did not open (request 44 answered
// non-zero): the indexed and sequential drivers' rows of the table in
// files/drivers/results/open_result_table.h; an absent OPTIONAL file opened
// INPUT is open with 7 "*UNCIN OP*".
bool map_isam_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);
// The relative driver's rows: invalid record lengths are "INV-LRECL " (28
// or 27), a record form other than the file's "REC-MODE  " (101); the
// other rows are map_isam_open's.
bool map_isam_relative_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);
// The checks of an opened library file against the program's description
// (record form, record size, kind by test 129 with `kind`), the first
// failure ending them with `kind_text`'s row for the kind; then, for an
// OPTIONAL file opened I-O or EXTEND that this OPEN built, 7 "*FILE-CRE*".
void check_library_file(const Frame& frame, FileControlBlock* file, ACB* acb, uint8_t kind, const char* kind_text);
// Whether isamlib serves the process's files (it is bound, or it will be
// at the first ACB, a database session being current).
bool isamlib_serves(PCB* pcb);
inline void map_isam_close(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count) {
  recdrivers::map_method_close(layer, file, paths, count);
}

// --- record operations (library_calls.cc) -----------------------------------
// The length checks of a WRITE or REWRITE: 0 when the record's length is
// allowed, else -1 after 32 "EXCEED-LEN" or 53 "INV-LEN" was reported.
int32_t isam_length_refused(const Frame& frame, FileControlBlock* file);

// The library routines the record operations call, and the session
// library's operation kind of each call.
// The numbered ones address a record of a relative file by its number
// (isamlib2 only: isamlib keeps no relative files).
enum class LibraryRoutine {
  kRead,
  kStart,
  kWrite,
  kRewriteCurrent,
  kRewriteByKey,
  kDeleteCurrent,
  kDeleteByKey,
  kWriteNumbered,
  kRewriteNumbered,
  kDeleteNumbered,
};

// The session library's operation kinds.
inline constexpr int32_t kSessionPosition = 4, kSessionReadNext = 5, kSessionReadCurrent = 6, kSessionWrite = 7,
                         kSessionRewriteCurrent = 8, kSessionRewriteByKey = 9, kSessionDeleteCurrent = 10,
                         kSessionDeleteByKey = 11;

// One library call: the RPL's operation kind and option words, the
// session library's operation kind, the mode of a READ or a positioning,
// and the key length of a positioning.
struct LibraryCall {
  LibraryRoutine routine;
  uint8_t operation;                    // RPL.request_kind: 0x10 READ, 0x20 WRITE, 0x30/0x31 REWRITE, ...
  int32_t session_kind;
  uint32_t options_1, options_2;
  int32_t mode = 0;
  int32_t key_length = 0;
  bool descending = false;              // positioning on the key's parts marked descending
  int32_t number = 0;                   // the record number of a numbered routine
  char* record = nullptr;               // where a READ delivers; null: the file's record area
};

// One routine on the file of `acb` (its own file handle, also in the
// session context of isamlib), with the file's record area and, for a
// WRITE or REWRITE, its record length: 0, or -1 with the RPL's feedback
// in `feedback`.
int32_t call_routine(const Frame& frame, FileControlBlock* file, ACB& acb, RPL& rpl, const LibraryCall& how,
                     const char* key, int32_t* feedback);
// The rows of the result tables the drivers over a loaded access method
// share (files/drivers/methods/record_failures.h).
using recdrivers::report_call_error;
using recdrivers::set_keyed_failure;
using recdrivers::set_shared_failure;

}  // namespace isamdrivers
