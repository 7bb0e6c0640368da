// Steps of the print log shared between its sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/platform/journal/printjournal.h"

namespace printjournal {

// Writes a warning entry of the print log to the event log, with the error
// number in parentheses when it is nonzero.
void warn(LogTbl* table, const char* text, int64_t number);

// The longest start of `text` of at most `limit` bytes that ends with a
// whole character.
std::string whole_characters(const char* text, size_t limit);

// Clears collection mode and the file-output byte: file logging is off for
// the rest of the job.
void switch_file_output_off(LogTbl* table);

// Makes sure the job folder of the table exists; false when it cannot be had.
bool ensure_job_folder(LogTbl* table, uint32_t* error);

// printf-style formatting into a text of the length it needs.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The Shift JIS form of a UTF-8 label (the log files are Shift JIS
// whatever the process's code page); the label itself when it cannot be
// converted.
const std::string& shift_jis(const char* utf8);

// A section of a kind's file: the file is made ready when file output is
// on, the blocks are emitted at the section's level, and at the end the
// file is released. When the file cannot be had and audit forwarding is
// on, the section goes to the audit writer only; otherwise it is skipped
// (`open()` false). Only what the section switched off itself is switched
// on again: a switch-off by the write path holds for the job.
class Section {
 public:
  Section(LogTbl* table, int32_t kind, int32_t level);
  ~Section();
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  bool open() const { return open_; }
  void emit(const std::string& block) const { emit(block, level_); }
  void emit(const std::string& block, int32_t level) const;
  LogTbl* table() const { return table_; }
  int32_t kind() const { return kind_; }

 private:
  LogTbl* table_;
  int32_t kind_;
  int32_t level_;
  bool open_ = true;
  uint32_t cleared_ = 0;
};

// The version section of a file (a single block at level 1), emitted to
// `kind`: headed by `name`, read from `file` (null: the name itself);
// nothing for a null or empty name.
void emit_version_section(LogTbl* table, int32_t kind, const char* name, const char* file);

}  // namespace printjournal
