// The relative organization's slots and the pieces they share.
#pragma once

#include <cstdint>

#include "files/manager/relative/relative_state.h"

namespace filekeeper::relative {

void install_relative_organization(bool on);
// READ, START, WRITE, REWRITE, DELETE and UNLOCK.
void install_record_slots(bool on);
// READ by number, READ next and previous, START.
void install_read_slots(bool on);
// WRITE, REWRITE, DELETE and the release of record locks.
void install_change_slots(bool on);

// Steps of OPEN and CLOSE that the positional organization shares.
// An existing file opened for output made empty: closed, created again and
// announced again.
FmResultCode empty_file();
// Undoes an OPEN that failed after the common open.
void undo_open(uint32_t result_flags);
// Answers a failed OPEN (a full disk as 0x6194) with the name it resolved.
FmResultCode answered_failure(FmResultCode code, const char* name, uint32_t length);
// Adds the resolved name, without its terminator, to the answer.
void answer_name(const char* name, uint32_t length);
void free_attribute_copy();
// Ends the current OPEN: locks, flush (and recount after a failed one).
FmResultCode end_open();
// CLOSE: the end of the open and of the file's use.
FmResultCode close_relative(void*);
// The UNREGISTER of the last client: every open of the organization closed.
void close_every_open(uint8_t organization);

}  // namespace filekeeper::relative
