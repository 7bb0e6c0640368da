// Clearing and freeing statement positions (stmt_pos, debugengine.h).
#pragma once

#include "debugger/engine/debugengine.h"

namespace debugengine {

void svc_clear_position(stmt_pos* position);
// For each position of the chain (through route_next): its section and
// paragraph names, then the position block.
void pos_free_chain(stmt_pos* first);
// The query layer's release of a statement-position list: the same walk.
inline void qry_free_list(stmt_pos* first) { pos_free_chain(first); }
// The chain at its route_next and its two names freed, then the position
// cleared; the block stays with its owner.
void svc_free_position(stmt_pos* position);

}  // namespace debugengine
