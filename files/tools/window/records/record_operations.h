// The record operations of the record window: reading, searching,
// rewriting, inserting, deleting and adding records through the utility's
// record services, and changing the length of the record shown. Each sets
// the file block, calls the service and on success takes the record's
// length (and relative record number) into the window; a failure is shown
// with the file's message unless said otherwise. 0 or -1.
#pragma once

#include <cstdint>

#include "files/tools/window/records/record_window_state.h"

namespace filetoolwin {

// Record commands of the window.
inline constexpr uint32_t kNextCommand = 301;
inline constexpr uint32_t kPreviousCommand = 302;
inline constexpr uint32_t kFirstCommand = 303;
inline constexpr uint32_t kLastCommand = 304;
inline constexpr uint32_t kSearchCommand = 305;
inline constexpr uint32_t kUpdateCommand = 306;
inline constexpr uint32_t kInsertCommand = 307;
inline constexpr uint32_t kAddCommand = 308;
inline constexpr uint32_t kRecordDeleteCommand = 309;
inline constexpr uint32_t kRecordLengthCommand = 310;

// Relative and indexed files (the first by the key of reference).
int32_t read_first_record(RecordWindow& window);
int32_t read_last_record(RecordWindow& window);
int32_t read_next_record(RecordWindow& window);
int32_t read_previous_record(RecordWindow& window);
// The first record of a sequential file: the file closed, opened again and
// read.
int32_t reopen_and_read(RecordWindow& window);
// A relative file at `record_number`, an indexed file by the key typed into
// the record's key of reference; the next record, else the one before,
// when nothing is equal.
int32_t search_record(RecordWindow& window, uint32_t record_number);
int32_t rewrite_record(RecordWindow& window);
int32_t insert_record(RecordWindow& window, uint32_t record_number);
int32_t delete_record(RecordWindow& window);
int32_t add_record(RecordWindow& window);
// The record shown gets `length` bytes; bytes added are zero.
void set_record_length(RecordWindow& window, uint32_t length);
// A record of the maximum length, all zero, no record number.
void show_empty_record(RecordWindow& window);

// Commands 301 to 310 as the organization and the mode allow them (a beep
// for the others), their dialogs included.
void run_record_command(RecordWindow& window, uint32_t command);

// The sum of the lengths of the key of reference's parts.
uint16_t key_of_reference_length(const UtilityFileBlock& file, int32_t key);

}  // namespace filetoolwin
