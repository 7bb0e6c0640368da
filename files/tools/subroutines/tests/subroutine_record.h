// Builds FileSubroutineRecords as a compiled COBOL program lays them out:
// letters and digits in the program's code set (EBCDIC in an EBCDIC-type
// program), names space padded (EBCDIC spaces there too).
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/services/services.h"

namespace filetools_testing {

class RecordWriter {
 public:
  explicit RecordWriter(bool ebcdic) : ebcdic_(ebcdic), record_(std::make_unique<FileSubroutineRecord>()) {
    std::memset(record_.get(), 0, sizeof(FileSubroutineRecord));
    name(record_->inputName, "");
    name(record_->outputName, "");
  }
  FileSubroutineRecord* get() { return record_.get(); }
  FileSubroutineRecord* operator->() { return record_.get(); }

  // A character of the program's code set: upper-case letters, digits,
  // space, "." and "/" have their EBCDIC codes in an EBCDIC-type program.
  char letter(char c) const {
    if (!ebcdic_) return c;
    if (c >= '0' && c <= '9') return static_cast<char>(0xF0 + (c - '0'));
    if (c >= 'A' && c <= 'I') return static_cast<char>(0xC1 + (c - 'A'));
    if (c >= 'J' && c <= 'R') return static_cast<char>(0xD1 + (c - 'J'));
    if (c >= 'S' && c <= 'Z') return static_cast<char>(0xE2 + (c - 'S'));
    if (c == ' ') return '\x40';
    if (c == '.') return '\x4b';
    if (c == '/') return '\x61';
    return c;
  }
  // A name field, padded with the program's space; an EBCDIC-type
  // program's name through the character library.
  void name(char (&field)[520], const std::string& text) const {
    std::memset(field, letter(' '), sizeof field);
    if (!ebcdic_ || text.empty()) {
      std::memcpy(field, text.data(), text.size());
      return;
    }
    int32_t length = 0;
    filetools::ConvertYmkOnce(text.data(), static_cast<int32_t>(text.size()), field, sizeof field, &length, "JE");
  }
  void key_part(int index, uint32_t offset, uint16_t length, char kind, char duplicates, uint16_t national = 1) {
    record_->keyParts[index] = {offset, length, letter(kind), duplicates == 0 ? '\0' : letter(duplicates)};
    record_->nationalAttributes[index] = national;
    if (index + 1 > record_->keyPartCount) record_->keyPartCount = static_cast<uint16_t>(index + 1);
  }
  void sort_key(int index, uint16_t type, uint32_t offset, uint32_t length, char order) {
    record_->sortKeys[index] = {type, {}, offset, length, letter(order), {}};
    if (index + 1 > record_->sortKeyCount) record_->sortKeyCount = static_cast<uint16_t>(index + 1);
  }
  void item(int index, char kind, uint32_t length) {
    record_->conversionItems[index] = {letter(kind), {}, length};
    if (index + 1 > record_->conversionItemCount) record_->conversionItemCount = static_cast<uint16_t>(index + 1);
  }
  void input(char organization, char format, uint32_t length) {
    record_->inputOrganization = letter(organization);
    record_->inputFormat = letter(format);
    record_->inputRecordLength = length;
  }
  void output(char organization, char format, uint32_t length) {
    record_->outputOrganization = letter(organization);
    record_->outputFormat = letter(format);
    record_->outputRecordLength = length;
  }

 private:
  bool ebcdic_;
  std::unique_ptr<FileSubroutineRecord> record_;
};

}  // namespace filetools_testing
