// The debug information reader: finds the ".qdi" file of an object, reads
// every area of every translation unit in it, builds each unit's program
// tree, code ranges, scope chain and alias pairs, upgrades old-form units,
// and drops the units it cannot use with message 1699. The reader keeps no
// state between calls; the file is closed before any unit is parsed.
#pragma once

#include <string>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/reader/file_access.h"

namespace debugengine {

// Sets *chain to the unit roots read (linked by `next`, the file's last
// unit first); null when the object has no usable debug information.
// `module_directory` (may be null or empty) is searched after the session's
// directory list. No memory: the call ends with -3 (100 for an alias name).
void dbi_load_object(prg_node** chain, const char* module_directory, const char* object_name);

enum class dbi_file_outcome { read, damaged, unsupported };

// Reads the opened file `file` (closed on every path) into unit roots as
// dbi_load_object does, without any search or prompt: `read` with the
// usable units in *chain (possibly none; the others are dropped with
// message 1699), `damaged` (nothing kept, no message) or `unsupported`
// (message 1691). `build_scopes` as for dbi_read_unit.
dbi_file_outcome dbi_read_object_file(dbi_file file, const std::string& file_name, const char* object_name,
                                      prg_node** chain, bool build_scopes);

// 1 when the unit is marked debuggable; otherwise message 1695, 0.
int dbi_check_usable(prg_node* root);
// What ties a unit to the module compiled with it: the unit header's
// program-section name, an offset in that section, and the bytes the module
// holds there (the compile option text). Pointers into the unit's area 0.
struct dbi_check_data {
  const uint8_t* section;
  uint16_t section_length;
  uint32_t offset;
  uint16_t length;
  const uint8_t* stored;
};
// Internal errors 11140 and 11141 for a unit whose header cannot be read.
dbi_check_data dbi_unit_check_data(prg_node* root);

// 1 when the unit's compile option text equals its copy in the running
// module; 0 when it differs (message 1693) or cannot be read there.
int dbi_check_module(prg_node* root);

}  // namespace debugengine
