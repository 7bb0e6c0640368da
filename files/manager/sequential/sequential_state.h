// The sequential organization's state: what a file keeps for all its opens
// (record form, lengths, code set, end of file), what each open keeps (its
// position, the record it read, its print line counter), and the process
// settings that every sequential OPEN copies from its request (block and
// form defaults, tab stops, print settings).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/manager/filekeeper.h"
#include "files/manager/requests/open_attribute.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::sequential {

// Record forms (parameter 16).
inline constexpr uint8_t kFormLine = 1;
inline constexpr uint8_t kFormRecord = 2;

// FmFile record-format bits of this organization.
inline constexpr uint32_t kFormatVariable = 0x01;
inline constexpr uint32_t kFormatPrint = 0x02;
inline constexpr uint32_t kFormatAdvanced = 0x04;  // one line already advanced
inline constexpr uint32_t kFormatPad = 0x40;       // pad short line records on READ
inline constexpr uint32_t kFormatCodeSetShift = 16;
inline constexpr uint32_t kFormatLsbFirst = 0x400000;
inline constexpr uint32_t kFormatMsbFirst = 0x800000;

// Code sets of line files (low six bits of parameter 53).
inline constexpr uint8_t kCodeSetUcs2 = 4;
inline constexpr uint8_t kCodeSetUtf8 = 6;

// Read states of an open (FmOpen::state).
inline constexpr uint8_t kNoPosition = 0;
inline constexpr uint8_t kAtEnd = 4;

// Result codes of the organization.
inline constexpr FmResultCode kFmEndOfFile = 0x0010;
inline constexpr FmResultCode kFmNoCurrentRecord = 0x0043;
inline constexpr FmResultCode kFmNotAllowed = 0x0190;
inline constexpr FmResultCode kFmNoValidPosition = 0x0096;
inline constexpr FmResultCode kFmControlInLine = 0x0197;
inline constexpr FmResultCode kFmBelowMinimum = 0x0397;
inline constexpr FmResultCode kFmAboveMaximum = 0x0497;
inline constexpr FmResultCode kFmRecordCut = 0x0697;
inline constexpr FmResultCode kFmRewriteLength = 0x0797;
inline constexpr FmResultCode kFmDamagedRecord = 0x2E98;
inline constexpr FmResultCode kFmLengthTooLarge = 0x2F98;
inline constexpr FmResultCode kFmMarkMismatch = 0x98;
inline constexpr FmResultCode kFmMinimumDiffers = 0x0239;
inline constexpr FmResultCode kFmMaximumDiffers = 0x0339;
inline constexpr FmResultCode kFmFormDiffers = 0x0639;

inline constexpr uint32_t kLongestRecord = 65535;
inline constexpr uint32_t kVariableFraming = 8;

struct SequentialFile {
  uint8_t form;
  uint8_t code_set;          // parameter 53 of the first open
  uint32_t max_record;
  uint32_t min_record;
  uint64_t end_of_file;
  // A SUB at the end of a shared text file that an OPEN for extension moved
  // the end of file back over: the next record is written over it.
  bool sub_pending;
  uint64_t sub_position;
  // A device's one private buffer and what it holds.
  uint8_t* device_buffer;
  uint32_t device_used;      // bytes of data in it
  uint32_t device_next;      // the first byte not yet read
  // A blocked file held by this process alone: when its last block's bytes
  // last went to the file (steady clock, ns).
  int64_t tail_written;
  // A blocked file: the device has room for the file's bytes up to here
  // (reserved as its blocks were begun), so that a block written later
  // cannot find the device full; 0 before anything was reserved.
  uint64_t room_end;
  // This process made the file's writing mark (torn_tail.h); kept at the
  // last CLOSE when the file could not be written whole.
  bool marked;
  bool keep_mark;
};

struct SequentialOpen {
  uint64_t position;         // byte position of the next READ
  uint64_t record_start;     // where the data of the last record read begins
  uint32_t last_length;      // the length a REWRITE must give
  uint32_t line_counter;     // print files: lines on the current page
  OpenAttribute attribute;   // parameter 19 of the OPEN
};

struct ProcessSettings {
  uint8_t default_form = kFormRecord;
  std::array<uint8_t, 26> tab_stops{};  // ascending, ended by 0; 8, 12, ... 72 by default
  uint16_t longest_line = 0;
  uint16_t page_length = 0;
  uint16_t wrap_width = 0;
  uint16_t print_options = 0;
  static ProcessSettings defaults();
};
ProcessSettings& settings();
// Copies parameters 43-44 and 49-52 of the OPEN request into the settings.
void store_settings();

SequentialFile& file_state();
SequentialOpen& open_state();
inline FmFile& this_file() { return *current_file().file; }
inline FmOpen& this_open() { return *current_file().open; }

// The file's character unit: 2 bytes for UCS-2, else 1.
uint32_t unit_size();
// Whether UCS-2 units are stored most significant byte first.
bool msb_first();
bool is_device();
bool is_blocked();
// The file's full name, or the name it was opened by when it has none.
std::string file_name();
bool is_print_file();
bool shared_with_others();

// The end of file of a file other processes may extend, taken from the
// system (a SUB that is to be written over does not count).
FmResultCode refresh_end_of_file();

// Allocates the state of a new FmFile or FmOpen (zeroed); 0x6094 without memory.
FmResultCode attach_file_state();
FmResultCode attach_open_state();

}  // namespace filekeeper::sequential
