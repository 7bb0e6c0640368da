// The pieces of the database ISAM access method QTR5VISE, as its entry
// dispatches to them, and the process-wide work area they share. The
// drivers build ACBs and RPLs (access_method_blocks.h) and send them here;
// the record operations go from the drivers to the library through the
// RPL's routine table.
#pragma once

#include <stdint.h>

#include <string>

#include "files/drivers/file_control_block.h"
#include "files/drivers/methods/loaded_method.h"
#include "files/drivers/methods/method_reports.h"
#include "files/drivers/recdrivers.h"
#include "outside/isamcore/isam_interface.h"
#include "outside/isamlib/isamlib.h"
#include "outside/isamlib2/isamlib2.h"
#include "runtime/core/runcore.h"

// The routine table of an access type: 20 slots, isamlib2's record entries
// in 0-12, isamlib's in 13-19.
struct IsamRoutineTable {
  void* slot[20];
};

// The access method's part of an ACB (eye-catcher "ACB"), in the storage of
// the ACB's control area.
struct IsamAcbExtension {
  char eye_catcher[4];
  uint8_t access_type;                  // 6 the ISAM library, 16 a kind without one
  uint8_t vwa_byte;                     // copied from the VWA (0)
  uint8_t name_source;                  // 253 a literal, 255 a standard stream, else 0
  uint8_t loaded;                       // kFileInformationLoaded, kKeyInformationLoaded
  char* file_name;                      // points to `name`
  const char* name_text;                // where the name came from
  int32_t* error_variable;              // the library's error number
  int32_t* record_length_variable;      // the library's record length
  uint32_t work_word;
  uint8_t variable_length;
  uint8_t duplicates;                   // of the ACB's key
  uint16_t key_offset;                  // of its first part
  uint16_t key_length;                  // sum of its parts
  uint16_t key_type;                    // of its first part
  uint32_t record_length;
  uint32_t work[2];
  uint32_t records;
  int32_t open_mode;                    // the library's open mode
  uint8_t open_state;                   // kPrepared, kOpen, kClosed
  IsamKeyDescription key;
  char name[1025];                      // the file's name, NUL-terminated
};

// The access method's part of an RPL (eye-catcher "RPL"), in the storage of
// the RPL's control area.
struct IsamRplExtension {
  char eye_catcher[4];
  RCB* rcb;                             // that prepared the RPL
  int32_t* error_variable;              // the library's, or `own_error` for access type 16
  int16_t* secondary_code;              // stays null: no secondary code in this library
  uint32_t work[2];
  void* buffer;                         // freed by CLOSE when set
  uint32_t tail[2];                     // inquiry 8 answers the second
  int32_t own_error;
};

namespace isamdrivers {

using access_methods::LockTexts;

inline constexpr uint8_t kAccessLibrary = 6;
inline constexpr uint8_t kAccessNone = 16;
inline constexpr uint8_t kFileInformationLoaded = 1;
inline constexpr uint8_t kKeyInformationLoaded = 2;
inline constexpr uint8_t kPrepared = 0, kOpen = 1, kClosed = 2;
inline constexpr uint8_t kNameLiteral = 253, kNameStream = 255;

// The ACB's open-status byte (ACB.state).
inline constexpr uint8_t kStateOpened = 0x08;
inline constexpr uint8_t kStateBuild = 0x10;
inline constexpr uint8_t kStateBuildAfterFailure = 0x20;
inline constexpr uint8_t kStateStream = 0x40;
inline constexpr uint8_t kStateFailed = 0x80;
inline bool acb_failed(const ACB* acb) { return (acb->state & 0xC0) == kStateFailed; }

// The ISAM name buffer: 1,024 characters and a NUL.
inline constexpr int32_t kNameCharacters = 1024;

// Entries of the bound library.
using Isamlib2Build = int32_t (*)(const char*, int32_t, const IsamKeyDescription*, int32_t, IsamThreadArea*);
using Isamlib2Open = int32_t (*)(const char*, int32_t, int32_t, const IsamKeyDescription* const*, IsamThreadArea*);
using Isamlib2Close = int32_t (*)(int32_t);
using Isamlib2Index = int32_t (*)(int32_t, void*, int32_t);
using Isamlib2AddIndex = int32_t (*)(int32_t, const IsamKeyDescription*);
using Isamlib2Variables = IsamVariableTable* (*)();
using KvdbBuild = int32_t (*)(void*, const char*, int32_t, const IsamKeyDescription*, int32_t);
using KvdbOpen = int32_t (*)(void*, const char*, int32_t, int32_t, const IsamKeyDescription* const*);
using KvdbClose = int32_t (*)(void*);
using KvdbIndex = int32_t (*)(void*, void*, int32_t);
using KvdbAddIndex = int32_t (*)(void*, const IsamKeyDescription*);

struct LibraryEntries {
  Isamlib2Build build;
  void* unused;
  Isamlib2Open open;
  Isamlib2Build build_relative;
  Isamlib2Close close;
  Isamlib2Index index;
  Isamlib2AddIndex add_index;
  Isamlib2Variables variables;
  KvdbBuild kvdb_build;
  KvdbOpen kvdb_open;
  KvdbClose kvdb_close;
  KvdbIndex kvdb_index;
  KvdbAddIndex kvdb_add_index;
};

inline constexpr uint8_t kLibraryKvdb = 0x80;  // VWA.library_flag: isamlib is bound

// The access method's work area, one per process (PCB.isam_access_area,
// PCB.services_used PCB_USED_ISAM_ACCESS while it exists).
struct VWA {
  char eye_catcher[4];                  // "VWA"
  RCB* rcb;                             // of the request that made it
  FileWorkArea* last_fwa;
  uint32_t fwa_count;                   // handed out by request 4, not yet freed by 8 (atomic)
  uint8_t access_type;                  // kAccessLibrary, given to every ACB of a kind below 16
  uint8_t extension_byte;               // 0
  const IsamRoutineTable* filled[2];    // index 0 access type 16, index 1 access type 6
  int32_t list_result;                  // of the last list request: 0, -1, -2
  uint32_t acb_distance;                // from one key's ACB to the next key's (an ACB and an RPL)
  uint32_t acb_count;
  ACB* last_primary;
  ACB* last_based;
  ACB* current;
  int32_t range_flag;                   // of the last request 60
  IsamRoutineTable tables[2];           // tables[1] filled at binding, published at the first OPEN
  LibraryEntries entries;
  void* module;                         // the bound library, or null
  uint8_t library_flag;                 // kLibraryKvdb
  LockTexts* lock_texts;                // the lock-failure texts, one per file
};

// QTR5VISE serves the request codes of the native access method
// (AccessMethodRequestCode of access_method_blocks.h): 253 and 254 are its
// two fatal reports, 255 releases its VWA.

// Internal-error and system-error codes of the fatal reports: the loaded
// access methods' shared ones and the ISAM library's own.
using namespace access_methods::fatal_codes;
inline constexpr uint32_t kKeyOfClosedFile = 22;
inline constexpr uint32_t kKindTestOfClosedFile = 37;
inline constexpr uint32_t kIndexInformationFailed = 35;

using access_methods::reportFatalBlockError;
using access_methods::reportFatalBlockStatus;

// --- work areas, library, thread areas (library_binding.cc, work_areas.cc) --
// The VWA, made once; null when the lock or the memory failed (`lock_result`
// then holds the lock service's answer, `lock_error` its error code).
VWA* work_area(PCB* pcb, RCB* rcb, int32_t* lock_result, uint32_t* lock_error);
int32_t release_work_area(PCB* pcb);
// The long detail texts of every file (lock failures, name conversions),
// kept per file for the life of the library: a failure while the VWA is
// made has its text too, and no other file's failure overwrites it.
LockTexts& file_texts();
int32_t allocate_file_area(PCB* pcb, RCB* rcb, VWA* vwa, void** where, uint32_t size, FileControlBlock* file);
int32_t free_file_area(PCB* pcb, RCB* rcb, VWA* vwa, FileWorkArea* area);
// The run unit's IsamThreadArea, made at its first request; null without memory.
IsamThreadArea* thread_area(PCB* pcb, RCB* rcb);
// Binds isamlib or isamlib2 when none is bound yet: 0, -1 when none can be
// bound, or the answer of the lock service.
int32_t bind_library(PCB* pcb, RCB* rcb, VWA* vwa);
// The entries isamlib2 (`thread_safe`: the thr_ forms) or isamlib needs, all
// found in `module`: true and the entries filled; false and nothing changed.
bool bind_isamlib2(void* module, bool thread_safe, LibraryEntries* entries, IsamRoutineTable* records);
bool bind_isamlib(void* module, LibraryEntries* entries, IsamRoutineTable* records);
inline bool library_bound(const VWA* vwa) { return vwa->module != nullptr; }
inline bool kvdb_bound(const VWA* vwa) { return (vwa->library_flag & kLibraryKvdb) != 0; }
// The run unit's session, adopted from the process's when it has none.
void* session_of(PCB* pcb, RCB* rcb);
// The library's status variables for this run unit.
struct StatusVariables {
  int32_t* error = nullptr;
  int32_t* record_number = nullptr;
  int32_t* record_length = nullptr;
  char* status = nullptr;
};
StatusVariables status_variables(PCB* pcb, RCB* rcb, const VWA* vwa);
char status_byte(PCB* pcb, RCB* rcb, const VWA* vwa);
// Before an open (`build` false) or a build.
void prepare_status_variables(PCB* pcb, RCB* rcb, const VWA* vwa, const ACB* acb, bool build);
// The routine table of the access type, filled at its first OPEN.
const IsamRoutineTable* routine_table(VWA* vwa, uint8_t access_type);
// Closes the file of the ACB in the library: its result.
int32_t close_in_library(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);

// --- blocks (blocks.cc, file_information.cc) --------------------------------
int32_t prepare_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
int32_t prepare_rpl(PCB* pcb, RCB* rcb, VWA* vwa, RPL* rpl);
int32_t inquire(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
int32_t rpl_feedback(PCB* pcb, RCB* rcb, VWA* vwa, RPL* rpl);
int32_t test_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
inline IsamAcbExtension* extension(const ACB* acb) { return acb->isam; }
// The open-error map on the ACB's feedback.
int32_t mapped_open_error(PCB* pcb, RCB* rcb, const VWA* vwa, const ACB* acb);
// The current kind code and name of an opened file.
void set_opened_kind(ACB* acb);
// 0, or -1 after an error number 255; other failures end the run.
int32_t load_file_information(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
int32_t load_key_information(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);

// --- names, OPEN, CLOSE (file_names.cc, open_close.cc) ----------------------
// The file name into the extension's name buffer: 0, or the feedback of a
// failed resolution (0x7F05, 0x7F26) or -1.
// A member of a concatenation (ACB.member_name set) takes its own name.
int32_t resolve_file_name(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
// The whole ASSIGN value the ACB's file identifier names (a runtime
// option), converted from an EBCDIC-type program's code set: 0 and the
// value (empty when none is set), or the feedback of a failed conversion.
int32_t assign_option_value(PCB* pcb, RCB* rcb, ACB* acb, std::string* value);
// The name before the first comma outside double quotes of an ASSIGN value,
// cleaned, into `name` (kNameCharacters + 1 bytes): its length, 0 for an
// empty name, -1 for one longer than the buffer.
int32_t parse_assign_value(const char* text, int32_t length, char* name);
int32_t open_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t close_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t open_alternate_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);

// --- texts (detail_texts.cc) ------------------------------------------------
bool in_error_table(intptr_t code);
int32_t error_field_text(PCB* pcb, RCB* rcb, VWA* vwa, char* text, intptr_t code);
int32_t feedback_text(PCB* pcb, RCB* rcb, VWA* vwa, char* text, intptr_t code);
int32_t hex_text(char* text, intptr_t code);

}  // namespace isamdrivers
