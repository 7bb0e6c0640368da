// The debug information reader: finds the ".qdi" file of an object, reads
// every area of every translation unit in it, builds each unit's program
// tree, code ranges, scope chain and alias pairs, upgrades old-form units,
// and drops the units it cannot use with message 1699. The reader keeps no
// state between calls; the file is closed before any unit is parsed.
#pragma once

#include "debugger/engine/debuginfo/debug_units.h"

namespace debugengine {

// Sets *chain to the unit roots read (linked by `next`, the file's last
// unit first); null when the object has no usable debug information.
// `module_directory` (may be null or empty) is searched after the session's
// directory list. No memory: the call ends with -3 (100 for an alias name).
void dbi_load_object(prg_node** chain, const char* module_directory, const char* object_name);

// 1 when the unit is marked debuggable; otherwise message 1695, 0.
int dbi_check_usable(prg_node* root);
// 1 when the unit's compile option text equals its copy in the running
// module; 0 when it differs (message 1693) or cannot be read there.
int dbi_check_module(prg_node* root);

}  // namespace debugengine
