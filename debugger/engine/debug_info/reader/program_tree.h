// Moving in the program tree of a translation unit: from any node to the
// load module its unit belongs to.
#pragma once

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// The load-module record of the node's unit (the root's parent).
load_module* prg_load_module(prg_node* node);
// Puts the name of the node's load module into the location's module field
// (the module's own text, not a copy: the location must not free it) and
// answers the location.
tgt_location* prg_module_name(prg_node* node, tgt_location* location);

}  // namespace debugengine
