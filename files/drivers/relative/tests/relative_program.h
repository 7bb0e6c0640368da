// A compiled program with relative files, played as compiled code runs
// it: each file's description (with the RELATIVE KEY's type, length and
// digits in its key table) and its storage as the compiler lays them out
// (control block with the organization extension that points at the
// RELATIVE KEY item, record area, FILE STATUS, the item), QTR5FINT to set
// up the control blocks, and the statements through the driver's main
// entry and the slots.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/drivers/relative/relative_work_area.h"
#include "files/drivers/tests/compiled_description.h"
#include "files/drivers/tests/program_statements.h"
#include "runtime/core/runcore.h"

namespace relative_testing {

constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4;
constexpr uint8_t kSequentialAccess = 1, kRandomAccess = 2, kDynamicAccess = 3;
// START relations.
constexpr uint8_t kEqual = 0x00, kNotLess = 0x20, kGreater = 0x40, kLess = 0x60, kNotGreater = 0x70;
constexpr uint8_t kReadPrevious = 0x01;

struct RelSpec {
  std::string name = "RELFILE";
  std::string path;
  uint8_t access_mode = kDynamicAccess;
  uint32_t record_length = 10;
  uint8_t record_flags = 0;           // 0x80 OPTIONAL, 0x04 length back
  uint8_t lock_mode = 0;
  // The RELATIVE KEY: its type (0: none declared), length and digits.
  uint8_t key_type = 2;
  uint8_t key_length = 4;
  uint8_t key_digits = 4;
};

// The option words and operation slots a relative driver over another
// access method (the external handler, the ISAM library) gives a file, by
// open mode and access mode: ACB word 1, RPL word 1, and the slots WRITE,
// READ, REWRITE, START, DELETE by their entries' names without the
// driver's prefix ("-" the main entry).
struct OpenModeRow {
  uint8_t mode, access;
  uint32_t acb, rpl;
  const char* slots;
};
inline constexpr OpenModeRow kOpenModeRows[] = {
      {kInput, kSequentialAccess, 0x92000004, 0x90950000, "- yrdinsq - ystinsq -"},
      {kInput, kDynamicAccess, 0x96040004, 0x90955000, "- yrdindy - ystinsq -"},
      {kInput, kRandomAccess, 0x86040004, 0x88955000, "- yrdinrn - - -"},
      {kInputOutput, kSequentialAccess, 0x93040004, 0x90555000, "- yrdinsq yrwiosq ystinsq ydliosq"},
      {kInputOutput, kDynamicAccess, 0x97040004, 0x90555000, "ywrotdy yrdindy yrwiody ystinsq ydliody"},
      {kInputOutput, kRandomAccess, 0x87040004, 0x88555000, "ywrotdy yrdinrn yrwiody - ydliody"},
      {kOutput, kSequentialAccess, 0x91040008, 0x90955000, "ywrotsq - - - -"},
      {kOutput, kDynamicAccess, 0x85040008, 0x88955000, "ywrotdy - - - -"},
      {kOutput, kRandomAccess, 0x85040008, 0x88955000, "ywrotdy - - - -"},
      {kExtend, kRandomAccess, 0x93040004, 0x90955000, "ywrotsq - - - -"},
};

class RelativeProgram {
 public:
  RelativeProgram(PROGRAM_CONTROL_AREA* area, std::vector<RelSpec> specs)
      : area_(area), specs_(std::move(specs)), statements_(area, &PCB_VECTOR::QTR5VREL) {
    uint32_t offset = 0;
    for (const RelSpec& spec : specs_) {
      Layout layout;
      layout.block = offset;
      layout.extension = static_cast<uint32_t>((sizeof(FileControlBlock) + 7) & ~size_t{7});
      offset += layout.extension + 16;
      layout.record = offset;
      offset += (spec.record_length + 7) & ~7u;
      layout.status = offset;
      offset += 8;
      layout.key = offset;
      offset += 24;
      layouts_.push_back(layout);
      descriptions_.push_back(describe(spec, layout));
    }
    data_.assign(offset, 0);
    area_->data_base = data_.data();
    std::vector<intptr_t> list{static_cast<intptr_t>(specs_.size())};
    for (auto& bytes : descriptions_) list.push_back(reinterpret_cast<intptr_t>(bytes.data()));
    QTR5FINT(area_, 0, list.data(), nullptr, nullptr);
    // Compiled code points the extension at the RELATIVE KEY item.
    for (size_t n = 0; n < specs_.size(); ++n) {
      if (specs_[n].key_type == 0) continue;
      uint8_t* item = key(n);
      std::memcpy(reinterpret_cast<char*>(block(n)) + layouts_[n].extension + 8, &item, sizeof item);
    }
  }

  FileControlBlock* block(size_t n = 0) { return reinterpret_cast<FileControlBlock*>(data_.data() + layouts_[n].block); }
  recdrivers::RelativeWorkArea* work_area(size_t n = 0) { return recdrivers::relative_area(block(n)); }
  char* record(size_t n = 0) { return static_cast<char*>(block(n)->record_area); }
  uint8_t* key(size_t n = 0) { return reinterpret_cast<uint8_t*>(data_.data() + layouts_[n].key); }
  std::string status(size_t n = 0) { return std::string(block(n)->file_status, 2); }
  std::string detail(size_t n = 0) { return std::string(block(n)->detail_text, 10); }
  std::string record_text(size_t n = 0) { return std::string(record(n), specs_[n].record_length); }
  // The display RELATIVE KEY as the program sees it.
  std::string key_text(size_t n = 0) { return std::string(reinterpret_cast<char*>(key(n)), specs_[n].key_length); }
  // MOVE number TO the display RELATIVE KEY.
  void set_key(uint32_t number, size_t n = 0) {
    std::string digits = std::to_string(number);
    digits = std::string(std::max<size_t>(specs_[n].key_length, digits.size()) - digits.size(), '0') + digits;
    std::memcpy(key(n), digits.data() + digits.size() - specs_[n].key_length, specs_[n].key_length);
  }
  // The record area holds `text`, blank-padded; the record's length is the
  // area's unless given.
  void set_record(const std::string& text, size_t n = 0, int32_t record_length = -1) {
    uint32_t length = specs_[n].record_length;
    std::memset(record(n), ' ', length);
    std::memcpy(record(n), text.data(), std::min<size_t>(text.size(), length));
    block(n)->record_length = record_length >= 0 ? record_length : static_cast<int32_t>(length);
  }

  std::string open(uint8_t mode, size_t n = 0, uint8_t phrase = 0) {
    block(n)->open_mode = mode;
    block(n)->record_length = static_cast<int32_t>(specs_[n].record_length);
    return list_request(n, DRIVER_OPEN, FILE_OPEN, phrase);
  }
  std::string close(size_t n = 0, uint8_t phrase = 0) { return list_request(n, DRIVER_CLOSE, FILE_CLOSE, phrase); }
  std::string unlock(size_t n = 0) { return list_request(n, DRIVER_UNLOCK, FILE_UNLOCK, 0); }

  // WRITE of `text`; with a number, the RELATIVE KEY is set to it first.
  std::string write(const std::string& text, long number = -1, size_t n = 0, int32_t length = -1) {
    if (number >= 0) set_key(static_cast<uint32_t>(number), n);
    set_record(text, n, length);
    return statement(n, FILE_WRITE, 0);
  }
  std::string rewrite(const std::string& text, long number = -1, size_t n = 0, int32_t length = -1) {
    if (number >= 0) set_key(static_cast<uint32_t>(number), n);
    set_record(text, n, length);
    return statement(n, FILE_REWRITE, 0);
  }
  std::string remove(long number = -1, size_t n = 0) {
    if (number >= 0) set_key(static_cast<uint32_t>(number), n);
    return statement(n, FILE_DELETE, 0);
  }
  std::string read_next(size_t n = 0, uint8_t phrase = 0) {
    return statement(n, FILE_READ, phrase);
  }
  // READ by the RELATIVE KEY (the random form, or KEY in dynamic access).
  std::string read_key(long number = -1, size_t n = 0, uint8_t phrase = 0) {
    if (number >= 0) set_key(static_cast<uint32_t>(number), n);
    return statement(n, FILE_READ, static_cast<uint8_t>(phrase | 0x08));
  }
  std::string start(long number, uint8_t relation, size_t n = 0) {
    if (number >= 0) set_key(static_cast<uint32_t>(number), n);
    return statement(n, FILE_START, relation);
  }
  int32_t last_return() const { return statements_.last_return(); }

 private:
  struct Layout {
    uint32_t block, extension, record, status, key;
  };

  static std::vector<uint8_t> describe(const RelSpec& spec, const Layout& layout) {
    std::vector<uint8_t> bytes = recdrivers_testing::compiled_description(
        {FILE_ORGANIZATION_RELATIVE, spec.access_mode, spec.record_flags, spec.lock_mode, spec.record_length, spec.name,
         spec.path},
        8);
    auto* d = reinterpret_cast<FileDescriptionBlock*>(bytes.data());
    d->item_flags = spec.key_type != 0 ? 0x40 : 0;
    d->control_block_offset = layout.block;
    d->control_block_length = static_cast<uint16_t>(layout.extension + 16);
    d->organization_part = static_cast<uint16_t>(layout.extension);
    d->record_area_offset = layout.record;
    d->file_status_offset = layout.status;
    // The RELATIVE KEY's type, length and digits: bytes 2 to 4 of the key table.
    uint8_t* table = bytes.data() + d->key_table;
    table[2] = spec.key_type;
    table[3] = spec.key_length;
    table[4] = spec.key_digits;
    return bytes;
  }
  std::string list_request(size_t n, int32_t code, uint8_t statement_code, uint8_t phrase) {
    statements_.list_request(block(n), code, statement_code, phrase);
    return status(n);
  }
  std::string statement(size_t n, uint8_t code, uint8_t phrase) {
    statements_.statement(block(n), code, phrase);
    return status(n);
  }

  PROGRAM_CONTROL_AREA* area_;
  std::vector<RelSpec> specs_;
  recdrivers_testing::ProgramStatements statements_;
  std::vector<Layout> layouts_;
  std::vector<std::vector<uint8_t>> descriptions_;
  std::vector<char> data_;
};

}  // namespace relative_testing
