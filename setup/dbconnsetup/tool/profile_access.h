// How the tool's pages read and write the ODBC information file: every key
// is read with the default "unknown" (which then means missing), a value
// that fills its buffer shows 60119 and is used cut, a failed write shows
// 60120 and the page goes on, and a page's writes end with one save.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

struct KeyValue {
  bool present = false;
  std::u16string text;  // present: the value, possibly cut
};

// `capacity` counts the terminating NUL, as the look-ups do.
KeyValue read_key(ToolState& state, std::u16string_view section, std::u16string_view key, uint32_t capacity);
void write_key(ToolState& state, std::u16string_view section, std::u16string_view key, std::u16string_view value);

// True when the file has a section of that name holding any line.
bool has_section(ToolState& state, std::u16string_view section);

// Saves the whole document to the file in its code page. When another
// program changed the file since the tool read or wrote it, asks first
// (60830); No keeps the file. A failed save shows the system's text.
bool save_document(ToolState& state);

// The servers of "SERVER LIST" that are configured: those whose section
// gives "@SQL_DATASRC", or that have no section of their own. An entry over
// 1,022 characters shows 60119 and ends the list there (`complete` false).
std::vector<std::u16string> configured_servers(ToolState& state, bool& complete);

}  // namespace dbconnsetup
