/*
 * Climbs from a program node to its unit's root, whose parent field holds a load module, hence the
 * cast.
 */
#include "debugger/engine/debug_info/reader/program_tree.h"

namespace debugengine {

load_module* prg_load_module(prg_node* node) { return reinterpret_cast<load_module*>(prg_root(node)->parent); }

tgt_location* prg_module_name(prg_node* node, tgt_location* location) {
  location->module = prg_load_module(node)->name;
  return location;
}

}  // namespace debugengine
