// The release of connections when a thread's run unit, an object instance
// or the process ends: each connection is closed (an open transaction
// rolled back), its handle and lock freed and its entry, password
// included, wiped.
#pragma once

#include "sql/runtime/services.h"

namespace embsql {

void release_connection(PCB* pcb, SqlConnectionEntry& entry);
// The run unit on this thread ends: thread scope, and process scope in a
// single-thread run.
void release_thread_connections(const Request& request);
// An object instance is deleted: its connections and its directory entry.
void release_object_connections(const Request& request, int32_t key);
// The process ends: every connection the process can reach, the object
// directory and the environment.
void release_process_connections(const Request& request);

}  // namespace embsql
