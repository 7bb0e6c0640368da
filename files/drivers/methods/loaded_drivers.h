// What the indexed drivers over a loaded access method (the database ISAM
// library's QTR5VISE, Btrieve's QTR5VISB) share on the native driver frame:
// the main entry, the access method's text for an error code, the CLOSE
// results, the checks of an opened prime key and the second group open of
// the alternate keys with their checks.
#pragma once

#include <cstdint>

#include "files/drivers/native/native_frame.h"
#include "files/drivers/results/open_failure.h"

namespace recdrivers {

// FileWorkArea.position_flags: the file held no record at OPEN.
inline constexpr uint16_t kEmptyAtOpen = 0x0400;

// The main entry of a driver over `access_method`: UNLOCK goes to the frame
// when the access method keeps record locks (`serves_unlock`) and answers 0
// otherwise; the requests no such driver serves end the run unit (550); a
// FileControlBlock takes the not-allowed path; the rest runs the frame. -1
// when the last listed file failed.
int32_t loaded_main_entry(const NativeDriver& driver, AccessMethodEntry access_method, PROGRAM_CONTROL_AREA* area,
                          intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list, bool serves_unlock);

// Request 60 as these access methods take it (the detail text's address and
// the code): the text written straight into the blanked detail text; the
// access method's result code.
int16_t method_error_text(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t code);
// A failure whose result the access method gives: the ACB is still open
// (to be closed) only when that result is 0.
void fail_with_method_text(const LayerCaller& layer, FileControlBlock* file, int32_t code, uint8_t flags);
// The access method's text of a failed OPEN for the codes no row of the
// table of OPEN results names.
inline constexpr MethodText kLoadedMethodText{method_error_text, true};
// CLOSE knows no special results: the first ACB whose close left an error
// gets the access method's text for it.
void map_method_close(const LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count);

// The checks of an opened prime key against the program's description, in
// order, the first failure ending them: the key's type, the record form,
// the record length, a keyed file, the key's position and length, a unique
// prime key where the program allows no duplicates; then the count of
// records (empty at OPEN) and the creation of an OPTIONAL file by this OPEN
// ("*FILE-CRE*", reported once the file is open).
struct PrimeKeyChecks {
  // An inquiry 6 of -1 (no key information) takes the access method's
  // text for code 255 rather than "KEY-ATTR  ".
  bool unknown_key_type_has_text;
  // Variable-length records: the file's record length may not be below the
  // program's maximum (else only fixed-length records are compared).
  bool variable_length_checked;
};
void check_prime_key(const Frame& frame, FileControlBlock* file, FileWorkArea* area, ACB* acb,
                     const PrimeKeyChecks& checks);

// Request 56 on the alternate keys of every listed file still going, then
// the results and checks of each file's alternate keys, key after key (the
// driver's access paths: the prime ACB first, then the alternates).
void open_alternate_keys(const NativeDriver& driver, const Frame& frame, FileControlBlock* const* files,
                         uint32_t count);

// The operation entries of an indexed driver, by statement and access mode.
struct IndexedEntries {
  FileOperation read_sequential, read_random, read_dynamic, start;
  FileOperation write_sequential, write_random, write_dynamic, write_extend;
  FileOperation rewrite_sequential, rewrite_keyed, delete_sequential, delete_keyed;
  FileOperation read_absent, start_absent;  // of an OPTIONAL file absent at OPEN
};
// The slots of a file just opened by its open mode and access mode; those
// the modes do not allow keep the main entry (set before). An OPTIONAL file
// absent at OPEN reads, and unless its access is random starts, through the
// absent-file entries.
void install_indexed_slots(FileControlBlock* file, const IndexedEntries& entries, bool optional_absent);

}  // namespace recdrivers
