// The text driver of pipe files (QTR5PTXX): what its OPEN and its record
// operations share about a text file's description.
#pragma once

#include <cstdint>

#include "files/drivers/pipe/pipe_files.h"

namespace pipedriver {

inline constexpr uint8_t kProgramRecordArea = 0x02;   // FileDescriptionBlock.record_flags

// Whether the description is of the line-sequential type.
bool line_sequential(const FileDescriptionBlock* d);
// Whether the record is held in the description's extended form (its
// record area and length are the print extension's).
bool extended_record(const FileDescriptionBlock* d);
// The maximum record length, by the form of the record.
uint32_t text_maximum(const FileDescriptionBlock* d);
// Whether the records hold UTF-16 little-endian national characters.
bool national_text(const FileWorkArea* header, const FileDescriptionBlock* d);

// The READ and WRITE routines OPEN puts into the slots.
int32_t read_text(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t write_text(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

}  // namespace pipedriver
