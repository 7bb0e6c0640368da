// Procedures the session end runs, newest first (nodes in pool 3).
#pragma once

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Registers `procedure`; no memory for the node is internal error 9999.
cleanup_node* ses_add_cleanup(void (*procedure)());
// Runs the registered procedures, newest first, and empties the list.
void ses_free_block_list();

// Do nothing: the session start calls the first, the session end the second.
void svc_start_noop();
void svc_noop();

}  // namespace debugengine
