// The frame the three native drivers share: the main entry's routing and
// dispatch, the OPEN sequence (checks, file work area, access-method
// blocks, group open, attribute checks, operation slots), the CLOSE
// sequence, UNLOCK, the not-allowed path of a statement on a file that is
// not open for it, and the close of a file a program or run unit left open.
// A driver supplies the steps of its organization in a NativeDriver.
#pragma once

#include <cstdint>
#include <vector>

#include "files/drivers/recdrivers.h"
#include "files/drivers/results/driver_results.h"
#include "runtime/core/runcore.h"

namespace recdrivers {

// FileWorkArea.position_flags
inline constexpr uint16_t kPositionEstablished = 0x8000;
inline constexpr uint16_t kOptionalAbsent = 0x0800;

// Programs of an EBCDIC-type code set (PROGRAM_CODE_SET 8 and 24) have
// their blanks and FILE STATUS digits in EBCDIC.
inline bool ebcdic_program(uint8_t code_set) {
  uint8_t kind = code_set & 0x1F;
  return kind == 8 || kind == 24;
}

// One request of the frame: the program's control area (null for a close
// at the end of the run unit), the PCB, the run unit (null at the end of
// the process) and the caller of the access-method layer.
struct Frame {
  PROGRAM_CONTROL_AREA* area;
  PCB* pcb;
  RCB* rcb;
  LayerCaller layer;
  int32_t code;                         // the DriverRequestCode, 6 and 8 for closes no statement asked for

  // Reports the file's result through the core's I/O-error service.
  int32_t report(FileControlBlock* file) const;
  [[noreturn]] void end_run_unit(int32_t kind, int32_t code) const;
};

// The organization's part of a driver.
struct NativeDriver {
  NativeOrganization organization;
  char eye_catcher[4];
  int32_t open_failure_code;            // the run unit's end when a report of an OPEN goes wrong
  int32_t close_failure_code;           // ... of a CLOSE
  DriverMainEntry main_entry;
  FileCloseRoutine close_routine;
  uint8_t library_flags;                // the other file systems' flags that route a file away
  // Bytes of the FWA up to the file's names (the header included).
  uint32_t (*work_area_size)(const FileControlBlock* file);
  // Lays out the organization's part of a new FWA and prepares its blocks
  // (requests 12 and 16).
  void (*prepare_blocks)(const Frame& frame, FileControlBlock* file, FileWorkArea* area);
  // The ACBs of an open file, the prime one first; `with_others` adds the
  // alternates (or further units). Answers their count.
  uint32_t (*access_paths)(FileWorkArea* area, ACB** out, bool with_others);
  uint32_t (*path_count)(const FileWorkArea* area);
  // The checks after an opened path (the prime ACB, or unit `unit` of a
  // driver that opens every unit) showed no error.
  void (*check_attributes)(const Frame& frame, FileControlBlock* file, FileWorkArea* area, uint32_t unit);
  // Opens and checks the further units of the listed files (indexed only).
  void (*open_further_units)(const Frame& frame, FileControlBlock* const* files, uint32_t count);
  // The operation slots of an open file and the state behind them.
  void (*install_slots)(FileControlBlock* file, FileWorkArea* area, bool optional_absent);

  // What only the sequential driver does (null or false for the others).
  // An OPEN check of the organization; false when it failed the file.
  bool (*open_check)(const Frame& frame, FileControlBlock* file) = nullptr;
  // The group open, UNLOCK and CLOSE list every unit of a file (the files
  // of a concatenation), and the OPEN evaluates and checks them in turn.
  bool every_unit = false;
  // Before the group close: whether the file's units get CLOSE UNIT
  // (request 92) instead of CLOSE; it may also set their close options.
  bool (*close_as_unit)(FileControlBlock* file) = nullptr;
  // After a close of the file's units without error (the reel check).
  void (*after_close)(const Frame& frame, FileControlBlock* file) = nullptr;
  // A CLOSE statement whose file carries a result when it closed reports
  // it (and ends the run unit only when the program does not take it).
  bool reports_close_result = false;
  // Undoing a failed OPEN: an alternate ACB whose close answers 0x7F01 is
  // closed (the handler's indexed driver); else it is a failed close after
  // which the next alternate is still closed.
  bool alternate_end_is_closed = false;
  // CLOSE REEL/UNIT (request code 3).
  int32_t (*close_reel)(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) = nullptr;

  // The result tables of another file system's drivers (null: the native
  // ones). map_open: as map_open_feedback, for one opened path; map_close:
  // the file's paths after a failed group close.
  bool (*map_open)(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) = nullptr;
  void (*map_close)(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count) = nullptr;
  // The result and detail text of an ACB's failed close while a failed
  // OPEN is undone (null: request 60 on the ACB, as the native layer
  // takes it; an access method that takes the detail text's address and
  // the feedback instead supplies its own).
  int16_t (*close_failure_text)(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t feedback) = nullptr;
};

// Whether the second argument of a main entry is a request code rather than
// the FileControlBlock of an operation slot.
inline bool is_driver_request(intptr_t value) { return value >= 1 && value <= 7; }

// The native access-method layer, QTR5VIOS, in the form the frame calls.
int32_t native_access_method(void* first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6);
// A list request (OPEN, CLOSE, CLOSE REEL/UNIT, request 5, UNLOCK) run by
// the frame; requests the driver does not serve end the run unit (550).
int32_t dispatch_request(const NativeDriver& driver, const Frame& frame, int32_t code, FILE_CONTROL_BLOCK_LIST* list);

// The access paths the group requests list for a file: the prime ACB, or
// every unit for a driver that opens every unit.
std::vector<ACB*> listed_paths(const NativeDriver& driver, FileWorkArea* area);
// The checks of CLOSE of one file; false when it cannot be closed (its
// result says why).
void close_checks(FileControlBlock* file);
// The end of a CLOSE that succeeded: the FWA released, the slots reset.
void finish_close(const NativeDriver& driver, const Frame& frame, FileControlBlock* file);

// The main entry of a native driver: (control area, request code or, when
// reached through an operation slot, the FileControlBlock, list).
int32_t native_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                          FILE_CONTROL_BLOCK_LIST* list);
// The close routine in the FWA of a file left open: (RCB, FWA, 4) or
// (PCB, FWA, 8).
int32_t native_close_left_open(const NativeDriver& driver, void* owner, FileWorkArea* area, int32_t code);
// The same close through the given access method.
int32_t close_left_open(const NativeDriver& driver, AccessMethodEntry access_method, void* owner, FileWorkArea* area,
                        int32_t code);

// The steps of the frame, for the drivers' own use and for tests.
void open_files(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list);
void close_files(const NativeDriver& driver, const Frame& frame, FileControlBlock* const* files, uint32_t count);
void unlock_files(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list);
int32_t not_allowed(const Frame& frame, FileControlBlock* file);
Frame frame_for(PROGRAM_CONTROL_AREA* area, int32_t code);
// A frame whose requests go to the given access method.
Frame frame_through(PROGRAM_CONTROL_AREA* area, int32_t code, AccessMethodEntry access_method);

// The common header of a new FWA: names, modes and the control area's
// bytes. `names` is where the copies of the names go, inside the FWA.
void fill_work_area_header(const NativeDriver& driver, const Frame& frame, FileControlBlock* file,
                           FileWorkArea* area, uint32_t size, char* names);
// Bytes the names of a file take in its FWA.
uint32_t work_area_names_size(const PROGRAM_CONTROL_AREA* area, const FileControlBlock* file);

// A counted list of ACBs from the process memory; null when none is left.
ACB_LIST* new_acb_list(PCB* pcb, uint32_t count);
void free_acb_list(PCB* pcb, ACB_LIST* list);

// Every operation slot back to the main entry (a file not open).
void reset_slots(const NativeDriver& driver, FileControlBlock* file);

// The fields of an ACB and its RPL that every native driver fills alike
// from the file (kind name, names, the file, record lengths, option words,
// detail text, access kind); the driver adds its own before requests 12
// and 16.
void fill_common_blocks(FileControlBlock* file, ACB& acb, RPL& rpl, const char (&kind)[5], const char (&access)[4],
                        uint32_t acb_options_1, uint32_t acb_options_2, uint32_t rpl_options_1);

// Request 32: the answer of query `sub_code` of an open ACB.
intptr_t query_path(const Frame& frame, ACB* acb, uint8_t sub_code);
// Request 40: whether test `sub_code` with `operand` holds (the layer
// answers 0 for true).
bool test_path(const Frame& frame, ACB* acb, uint8_t sub_code, uint8_t operand);
// An operation's result reported, its extra text dropped; -1, as every
// operation entry answers after a report.
int32_t report_operation(const Frame& frame, FileControlBlock* file);
// A check of an operation failed before any request: the result set and
// reported; -1.
int32_t refuse_operation(const Frame& frame, FileControlBlock* file, int16_t code, const char* text);

// READ of a sequential file that was OPTIONAL and absent at OPEN: 14 (12
// when not OPTIONAL) "*NOPN END*" the first time, then 34 "AT-END"; -1.
int32_t read_absent_sequential(const Frame& frame, FileControlBlock* file);

// RPL request kinds.
inline constexpr uint8_t kRequestRead = 16;
inline constexpr uint8_t kRequestWrite = 32;
inline constexpr uint8_t kRequestRewrite = 48;
inline constexpr uint8_t kRequestDelete = 64;
inline constexpr uint8_t kRequestStart = 80;

// One record request: its kind, the RPL's request option words 1 and 2,
// and whether a READ carries a key (its end of file is then "no record").
struct RecordCall {
  uint8_t kind;
  uint32_t options_1;
  uint32_t options_2;
  bool keyed_read = false;
};
// Sends one record request on `rpl`; 0, or -1 after its failure was mapped
// by the organization's table and reported.
int32_t send_record_request(const Frame& frame, FileControlBlock* file, FileWorkArea* area, RPL& rpl,
                            NativeOrganization organization, const RecordCall& request);
// The length checks of a WRITE or REWRITE: 0 when the record's length is
// allowed, else -1 after 32 "EXCEED-LEN" (above the description's maximum)
// or `invalid_length` (114 for the native drivers) "INV-LEN" (below 1 or
// below the description's minimum) was reported.
int32_t record_length_refused(const Frame& frame, FileControlBlock* file, int16_t invalid_length = 114);
// True for a record to write that is shorter than 1 byte or than the
// description's minimum record length.
bool below_shortest_record(const FileControlBlock* file);
// The lock word of a READ by its lock phrase.
uint32_t read_lock_word(const FileControlBlock* file);
// The option words of a START by its relation code (phrase flags 0x70).
struct StartWords {
  uint32_t options, lock;
};
StartWords start_option_words(uint8_t relation);
// READ and START of a keyed file (indexed, relative) that was OPTIONAL and
// absent at OPEN INPUT: a READ in sequence finds the end (14, or 12 for a
// file not OPTIONAL) and then 34 "AT-END"; a keyed READ and a START find
// no record (19, or 20 for a file not OPTIONAL, "*NOPN INV*"); -1.
int32_t read_absent_keyed(const Frame& frame, FileControlBlock* file);
int32_t start_absent_keyed(const Frame& frame, FileControlBlock* file);

// The record-number item the file declares (the RELATIVE KEY of a
// relative file, the optional record-number item of an indexed one): its
// address from the organization extension, or null.
uint8_t* record_number_item(const FileControlBlock* file);

// ACB option word 2 of a keyed file's prime path: EXTEND, the lock mode,
// the OPEN's exclusive phrase, variable records, and the creation of a
// file that may be absent (OUTPUT, or OPTIONAL opened I-O or EXTEND).
uint32_t keyed_option_word_2(const FileControlBlock* file);
// The option words of key `key` (0 the prime key) of an indexed file
// served by another access method: ACB words 1 and 2 and RPL word 1.
uint32_t keyed_acb_word_1(const FileControlBlock* file, uint32_t key);
uint32_t keyed_acb_word_2(const FileControlBlock* file, uint32_t key);
uint32_t keyed_rpl_word_1(const FileControlBlock* file, uint32_t key);
// Fills key `key`'s ACB and RPL with those option words (`prime`: the
// prime key's ACB, for an alternate key; `key_area`: where the key of a
// keyed request goes) and prepares them (requests 12 and 16).
void prepare_key_path(const Frame& frame, FileControlBlock* file, uint32_t key, ACB& acb, RPL& rpl, ACB* prime,
                      uint8_t* key_area);
// The checks of an open alternate key's path against its descriptor: its
// kind, the key's position and length, the type of its first part; the
// first failure gets `flags`.
void check_alternate_path(const Frame& frame, FileControlBlock* file, ACB* acb, const KeyDescriptor* key,
                          uint8_t flags);
// The ACBs of a keyed file whose FWA holds one ACB and RPL pair per key
// (`units`, `keys` of them): the prime key's, or with `with_others` all.
template <typename Unit>
uint32_t key_paths(Unit* units, uint32_t keys, ACB** out, bool with_others) {
  uint32_t count = with_others ? keys : 1;
  for (uint32_t i = 0; i < count; ++i) out[i] = &units[i].acb;
  return count;
}
// NativeDriver.path_count and access_paths of an FWA `Area` that counts
// its alternate keys (`alternate_key_count`) and holds the pairs (`keys`).
template <typename Area>
uint32_t keyed_path_count(const FileWorkArea* header) {
  return reinterpret_cast<const Area*>(header)->alternate_key_count + 1u;
}
template <typename Area>
uint32_t keyed_access_paths(FileWorkArea* header, ACB** out, bool with_others) {
  return key_paths(reinterpret_cast<Area*>(header)->keys, keyed_path_count<Area>(header), out, with_others);
}

// The start of every operation: the status cleared, the last operation
// moved to the previous one.
void begin_operation(FileControlBlock* file, FileWorkArea* area);

}  // namespace recdrivers
