// A compiled program with sequential files, played as compiled code runs
// it: the file descriptions and storage as the compiler lays them out,
// QTR5FINT to set up the control blocks, the driver's main entry for OPEN,
// CLOSE, CLOSE REEL and UNLOCK, the slots for READ, WRITE and REWRITE, and
// the FILE STATUS after each statement.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/drivers/sequential/sequential_work_area.h"
#include "runtime/core/runcore.h"

namespace sequential_testing {

constexpr uint8_t kOpenInput = 1, kOpenInputOutput = 2, kOpenOutput = 3, kOpenExtend = 4;

struct SeqSpec {
  std::string assign;                 // the ASSIGN literal or file-identifier
  uint8_t name_kind = 3;              // 3 literal, 0 file-identifier
  uint32_t record_length = 10;
  uint8_t record_flags = 0;           // 0x80 OPTIONAL, 0x08 variable, 0x04 length back
  // A line-sequential file (organization 12) goes to the text driver's
  // main entry instead.
  uint8_t organization = FILE_ORGANIZATION_SEQUENTIAL;
  VectorRoutine PCB_VECTOR::*main_entry = &PCB_VECTOR::QTR5VSEQ;
};

class SequentialProgram {
 public:
  SequentialProgram(PROGRAM_CONTROL_AREA* area, const SeqSpec& spec) : area_(area), spec_(spec) {
    const std::string own_name = "SEQFILE";
    description_bytes_.assign(sizeof(FileDescriptionBlock) + own_name.size() + spec.assign.size() + 1, 0);
    auto* d = description();
    d->organization = spec.organization;
    d->record_flags = spec.record_flags;
    d->access_mode = 1;
    d->maximum_record = spec.record_length;
    d->minimum_record = (spec.record_flags & 0x08) ? 1 : spec.record_length;
    d->name_kind = spec.name_kind;
    d->own_name_length = static_cast<uint8_t>(own_name.size());
    d->own_name_offset = sizeof(FileDescriptionBlock);
    d->assign_offset = static_cast<uint32_t>(sizeof(FileDescriptionBlock) + own_name.size());
    d->assign_length = static_cast<uint16_t>(spec.assign.size());
    std::memcpy(description_bytes_.data() + d->own_name_offset, own_name.data(), own_name.size());
    std::memcpy(description_bytes_.data() + d->assign_offset, spec.assign.data(), spec.assign.size());
    d->control_block_offset = 0;
    d->control_block_length = sizeof(FileControlBlock);
    d->record_area_offset = sizeof(FileControlBlock);
    d->file_status_offset = static_cast<uint32_t>(sizeof(FileControlBlock) + ((spec.record_length + 7) & ~7u));
    data_.assign(d->file_status_offset + 8, 0);
    area_->data_base = data_.data();
    intptr_t list[] = {1, reinterpret_cast<intptr_t>(d)};
    QTR5FINT(area_, 0, list, nullptr, nullptr);
  }

  FileDescriptionBlock* description() { return reinterpret_cast<FileDescriptionBlock*>(description_bytes_.data()); }
  FileControlBlock* block() { return reinterpret_cast<FileControlBlock*>(data_.data()); }
  char* record() { return static_cast<char*>(block()->record_area); }
  std::string status() { return std::string(block()->file_status, 2); }
  std::string record_text(size_t length) { return std::string(record(), length); }
  recdrivers::SequentialWorkArea* work_area() { return recdrivers::sequential_area(block()); }

  std::string open(uint8_t mode, uint8_t phrase = 0) {
    block()->open_mode = mode;
    block()->record_length = static_cast<int32_t>(spec_.record_length);
    return list_request(DRIVER_OPEN, phrase, FILE_OPEN);
  }
  std::string close(uint8_t phrase = 0) { return list_request(DRIVER_CLOSE, phrase, FILE_CLOSE); }
  std::string close_reel(uint8_t phrase) { return list_request(DRIVER_CLOSE_UNIT, phrase, FILE_CLOSE); }
  std::string unlock() { return list_request(DRIVER_UNLOCK, 0, FILE_UNLOCK); }

  // WRITE of `text` (its length is the record's length unless given).
  std::string write(const std::string& text, int32_t length = -1) {
    put(text, length);
    return statement(FILE_WRITE, 0);
  }
  // WRITE with an ADVANCING phrase (phrase flags) and its count.
  std::string write_advancing(const std::string& text, uint8_t phrase, uint16_t count) {
    put(text, -1);
    block()->start_key_length = static_cast<uint8_t>(count);
    block()->key_of_reference = static_cast<uint8_t>(count >> 8);
    return statement(FILE_WRITE, phrase);
  }
  std::string rewrite(const std::string& text, int32_t length = -1) {
    put(text, length);
    return statement(FILE_REWRITE, 0);
  }
  std::string read(uint8_t phrase = 0) {
    std::memset(record(), '~', spec_.record_length);
    return statement(FILE_READ, phrase);
  }
  int32_t last_return() const { return last_return_; }

 private:
  void put(const std::string& text, int32_t length) {
    std::memset(record(), ' ', spec_.record_length);
    std::memcpy(record(), text.data(), std::min<size_t>(text.size(), spec_.record_length));
    block()->record_length = length >= 0 ? length : static_cast<int32_t>(text.size());
  }
  std::string list_request(int32_t code, uint8_t phrase, uint8_t statement_code) {
    FileControlBlock* file = block();
    file->statement_code = statement_code;
    file->phrase_flags = phrase;
    std::memcpy(file->file_status, "00", 2);
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    auto main_entry = reinterpret_cast<DriverMainEntry>(reinterpret_cast<void (*)()>(area_->pcb->vector.*spec_.main_entry));
    last_return_ = main_entry(area_, code, &list);
    return status();
  }
  std::string statement(uint8_t code, uint8_t phrase) {
    FileControlBlock* file = block();
    file->statement_code = code;
    file->phrase_flags = phrase;
    std::memcpy(file->file_status, "00", 2);
    static constexpr int kSlot[] = {0, 0, 0, 0, 1, 2, 3, 4};  // by statement code
    last_return_ = file->slots[kSlot[code]](area_, file);
    return status();
  }

  PROGRAM_CONTROL_AREA* area_;
  SeqSpec spec_;
  std::vector<uint8_t> description_bytes_;
  std::vector<char> data_;
  int32_t last_return_ = 0;
};

}  // namespace sequential_testing
