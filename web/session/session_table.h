// The session table of the server process and the life of a session
// record: its creation, its expiry on the timer thread, and its freeing
// with whatever data it holds.
#pragma once

#include <cstdint>

#include "web/services/shared_table.h"
#include "web/session/session_record.h"

namespace websub {

// The process's table, made on first use; null when it cannot be had.
WBSUB_SHARED_TABLE* session_table();
// The table when it exists already (attach never makes it).
WBSUB_SHARED_TABLE* existing_session_table();

// Releases the stored data (a kind "1" reference loses its count) and
// frees the data heap.
void release_session_data(WBSUB_SESSION* session);
// Frees the record, its data and its timer (the thread is gone or detached).
void free_session(WBSUB_SESSION* session);

// Unloading: frees every session left in the table (their timers are
// stopped) and the table.
void release_session_table();

// The expiry step on the timer thread: true when the session was removed
// and freed (the thread must then touch nothing of it).
bool expire_session(WBSUB_SESSION* session);

}  // namespace websub
