// Writing the report file and the dump file once, at the end of a run.
//
// The report file is written as a fresh file of the folder (created
// exclusively, owner-only, never through a symbolic link) and renamed into
// place, so an older file of the name is replaced whole and a link planted
// under the name in a shared folder redirects nothing. Both files fall
// back once to the default folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/files/file.h"

namespace faultreport {

// Writes the collected report; false with the error (errno) out.
bool write_report_file(uint32_t* error);

// The writer of the process dump (the minidump of the failed process):
// true when the file `path` was written, else false with the error.
using DumpWriter = bool (*)(const std::string& path, uint32_t* error);

// Creates a dump file for a writer: new, owner-only, never through a link.
platform::os::FileHandle create_dump_file(const std::string& path);

// Writes the dump through `writer` and prunes the older dumps of its folder.
void write_dump_file(DumpWriter writer, bool* written, uint32_t* error);

// When deleting an old dump failed: an empty line and message 0x40000118
// with the file and its system error, the closing block of the report.
void append_dump_deletion_block();

// Keeps the system from sleeping while the files are written; the previous
// state, or 0 when the system has no such service (as here).
uint32_t keep_system_awake(uint32_t state);

}  // namespace faultreport
