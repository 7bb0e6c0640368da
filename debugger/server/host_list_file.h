// The server's host list: read from a host list file (option -s) or made
// from one host (option -h), and freed.
//
// A host list file holds "ALLOW=" and "DENY=" values, each keyword at the
// start of the file or after a blank, tab or line end. A value runs to the
// end of its line; a backslash right before the line end joins the next
// line. Each keyword may appear once. Values are split at blanks and tabs
// into entries; "ALL" sets its list's flag.
#pragma once

#include <cstdint>

#include "debugger/net/dbgnet.h"

namespace dbgserver {

enum : int16_t {
  kHostListOk = 0,
  kHostListInvalid = 1,   // a keyword twice
  kHostListNoFile = 2,    // the file cannot be opened
  kHostListNoMemory = -2,
};

int16_t read_host_list_file(const char* path, host_list** list);
// Reads the text of a host list file already in memory (the fuzz target's way in).
int16_t read_host_list_text(const char* text, uint64_t length, host_list** list);
// The list of option -h: every word of `host` an IPv4 address, an IPv6
// address or a known name; admits those alone. 0; 1 a word of another kind
// or none; -2.
int16_t host_list_from_name(const char* host, host_list** list);
void free_host_list(host_list* list);

}  // namespace dbgserver
