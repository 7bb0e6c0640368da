// Tests of the text print driver: compiled programs play OPEN, WRITE, READ
// and CLOSE through the hub (QTR5PCHK) and the operation slots, with the
// real driver in slot 18, the real access-method layer and file manager,
// and the I/O-error service recording each report.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "print/files/tests/print_test_fixture.h"
#include "print/files/text/text_print_area.h"
#include "testing/scoped_env.h"

namespace text_testing {

using namespace printfiles_testing;
using testing_support::ScopedEnv;

// Where the print attributes lie behind the description (inside the room
// of its literal, past any name a test uses).
inline constexpr uint32_t kAttributesAt = 1900;

// Advancing bytes of a WRITE (FileControlBlock offset 5).
inline constexpr uint8_t kAfter = 0x00;
inline constexpr uint8_t kBefore = 0x08;
inline constexpr uint8_t kLines = 0;
inline constexpr uint8_t kChannel = 1;
inline constexpr uint8_t kPaperToChannel1 = 5;  // the paper alone skips to channel 1; no line is printed
inline constexpr uint8_t kPositioning = 0x30;

// A text print file of a compiled program: organisation 8 or 12, a record
// area of `record_length` bytes the program owns, print attributes that
// ask for line control.
struct TextFile : PrintFile {
  TextFile(uint8_t organization, uint8_t kind, const std::string& name, uint32_t record_length,
           uint8_t line_control = 0x06)
      : PrintFile(kind, name) {
    FileDescriptionBlock& d = compiled.description;
    d.organization = organization;
    d.maximum_record = record_length;
    d.minimum_record = record_length;
    d.record_flags = 0x02 | 0x04;
    d.record_area_offset = offsetof(PrintFileStorage, data_name);
    d.key_table = static_cast<uint16_t>(offsetof(DescriptionWithLiteral, literal) + kAttributesAt);
    attributes()[4] = static_cast<uint8_t>(record_length);
    attributes()[5] = static_cast<uint8_t>(record_length >> 8);
    attributes()[8] = line_control;
  }
  uint8_t* attributes() { return reinterpret_cast<uint8_t*>(compiled.literal + kAttributesAt); }
  FileDescriptionBlock& description() { return compiled.description; }
  printfiles::TextPrintArea* fwa() { return printfiles::text_area_of(block()); }
  std::string record() const {
    return std::string(static_cast<const char*>(storage.block.record_area), storage.block.record_length);
  }
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The I/O-error service's answers as the core gives them: 0 for a result
// that is a success (the warnings of OPEN and CLOSE), else "the program
// takes the status" (3).
inline int32_t record_text_status(PROGRAM_CONTROL_AREA* area, int32_t request, void* block) {
  int32_t answer = record_status(area, request, block);
  int16_t result = static_cast<FileControlBlock*>(block)->result_code;
  return result == 0 || result == 7 || result == 9 || result == 117 ? 0 : answer;
}

class TextPrintTest : public PrintFileTest {
 protected:
  void SetUp() override {
    PrintFileTest::SetUp();
    pcb_->vector.QTR5PTXT = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(&QTR5PTXT));
    pcb_->vector.QTR5IOER = record_text_status;
  }

  // OPEN of one file in a mode, through the hub.
  int32_t open(TextFile& file, uint8_t mode) {
    file.block()->open_mode = mode;
    file.block()->statement_code = FILE_OPEN;
    return request(DRIVER_OPEN, {&file});
  }
  int32_t close(TextFile& file, uint8_t phrase = 0) {
    file.block()->statement_code = FILE_CLOSE;
    file.block()->phrase_flags = phrase;
    return request(DRIVER_CLOSE, {&file});
  }
  // WRITE of `text` (blank-padded to the record length) with an advancing.
  int32_t write(TextFile& file, const std::string& text, uint8_t advancing, uint16_t count = 1) {
    FileControlBlock* block = file.block();
    block->statement_code = FILE_WRITE;
    uint32_t length = file.description().maximum_record;
    std::string record = text;
    record.resize(length, ' ');
    std::memcpy(block->record_area, record.data(), length);
    block->record_length = static_cast<int32_t>(length);
    block->phrase_flags = advancing;
    block->start_key_length = static_cast<uint8_t>(count);
    block->key_of_reference = static_cast<uint8_t>(count >> 8);
    return block->slots[0](&area_, block);
  }
  int32_t read(TextFile& file) {
    FileControlBlock* block = file.block();
    block->statement_code = FILE_READ;
    block->phrase_flags = 0;
    return block->slots[1](&area_, block);
  }
  // The last report's result and detail as "result detail".
  std::string last_report() const {
    if (status_reports().empty()) return "none";
    const StatusReport& r = status_reports().back();
    return std::to_string(r.result) + " " + (r.extra.empty() ? r.detail : r.extra);
  }
};

}  // namespace text_testing
