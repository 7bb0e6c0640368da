// A compiled program with indexed files, played as compiled code runs it
// (for the tests and the demo):
// its file descriptions and storage laid out as the compiler lays them
// out, QTR5FINT to set up the control blocks, the driver's main entry for
// OPEN, CLOSE and UNLOCK, the operation slots for the record statements,
// and the FILE STATUS read after each statement.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/tests/compiled_description.h"
#include "runtime/core/runcore.h"

namespace indexed_testing {

// Open modes.
constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4;

// A key of the file: its components as (position, length) pairs.
struct KeySpec {
  std::vector<std::pair<uint16_t, uint8_t>> components;
  bool duplicates = false;
};

struct FileSpec {
  std::string name = "FILE1";
  std::string path;
  uint8_t access_mode = 3;              // 1 sequential, 2 random, 3 dynamic
  uint32_t record_length = 10;
  std::vector<KeySpec> keys = {{{{0, 4}}}};
  uint8_t record_flags = 0;             // 0x80 OPTIONAL, 0x40 status 02, 0x08 variable
  uint8_t lock_mode = 0;
};

// A counted list of control blocks, as compiled code passes it.
struct BlockList {
  uint32_t count = 0;
  FileControlBlock* files[8] = {};
  BlockList(std::initializer_list<FileControlBlock*> blocks) {
    for (FileControlBlock* block : blocks) files[count++] = block;
  }
  FILE_CONTROL_BLOCK_LIST* get() { return reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(this); }
};
static_assert(offsetof(BlockList, files) == offsetof(FILE_CONTROL_BLOCK_LIST, files), "the same layout");

// One file's compiled description: the FileDescriptionBlock, the key table,
// the descriptors and components, the own name and the ASSIGN literal, in
// one piece as the compiler emits them.
class CompiledFile {
 public:
  explicit CompiledFile(const FileSpec& spec) {
    uint32_t keys = static_cast<uint32_t>(spec.keys.size());
    uint32_t components = 0;
    for (const KeySpec& key : spec.keys) components += static_cast<uint32_t>(key.components.size());
    uint32_t table_at = sizeof(FileDescriptionBlock);
    uint32_t descriptors_at = table_at + sizeof(recdrivers::KeyTable);
    uint32_t components_at = descriptors_at + keys * sizeof(KeyDescriptor);
    uint32_t tables_end = components_at + components * static_cast<uint32_t>(sizeof(KeyComponent));
    bytes_ = recdrivers_testing::compiled_description({FILE_ORGANIZATION_INDEXED, spec.access_mode, spec.record_flags,
                                                       spec.lock_mode, spec.record_length, spec.name, spec.path},
                                                      tables_end - table_at);
    auto* table = reinterpret_cast<recdrivers::KeyTable*>(bytes_.data() + table_at);
    table->alternate_count = static_cast<uint16_t>(keys - 1);
    table->component_total = static_cast<uint16_t>(components);
    table->descriptor_offset = descriptors_at;
    uint32_t component = 0;
    for (uint32_t k = 0; k < keys; ++k) {
      const KeySpec& key = spec.keys[k];
      auto* descriptor = reinterpret_cast<KeyDescriptor*>(bytes_.data() + descriptors_at) + k;
      descriptor->component_offset = components_at + component * sizeof(KeyComponent);
      descriptor->component_count = static_cast<uint16_t>(key.components.size());
      descriptor->key_number = static_cast<uint8_t>(k);
      descriptor->duplicates = key.duplicates ? KEY_DUPLICATES : 0;
      descriptor->key_position = key.components[0].first;
      uint16_t length = 0;
      for (auto [position, size] : key.components) {
        auto* c = reinterpret_cast<KeyComponent*>(bytes_.data() + components_at) + component++;
        c->position = position;
        c->length = size;
        length = static_cast<uint16_t>(length + size);
      }
      descriptor->key_length = length;
    }
  }
  FileDescriptionBlock* description() { return reinterpret_cast<FileDescriptionBlock*>(bytes_.data()); }

 private:
  std::vector<uint8_t> bytes_;
};

// The program: its files and its data (per file a control block, a record
// area and a FILE STATUS item).
class IndexedProgram {
 public:
  IndexedProgram(PROGRAM_CONTROL_AREA* area, std::vector<FileSpec> specs) : area_(area) {
    uint32_t offset = 0;
    for (FileSpec& spec : specs) {
      files_.push_back(std::make_unique<CompiledFile>(spec));
      FileDescriptionBlock* d = files_.back()->description();
      d->control_block_offset = offset;
      d->control_block_length = sizeof(FileControlBlock);
      offset += sizeof(FileControlBlock);
      d->record_area_offset = offset;
      offset += (spec.record_length + 7) & ~7u;
      d->file_status_offset = offset;
      offset += 8;
    }
    data_.assign(offset, 0);
    area_->data_base = data_.data();
    std::vector<intptr_t> list{static_cast<intptr_t>(files_.size())};
    for (auto& file : files_) list.push_back(reinterpret_cast<intptr_t>(file->description()));
    QTR5FINT(area_, 0, list.data(), nullptr, nullptr);
  }

  FileControlBlock* block(size_t n = 0) {
    return reinterpret_cast<FileControlBlock*>(data_.data() + files_[n]->description()->control_block_offset);
  }
  char* record(size_t n = 0) { return static_cast<char*>(block(n)->record_area); }
  std::string status(size_t n = 0) { return std::string(block(n)->file_status, 2); }
  std::string record_text(size_t n = 0) {
    return std::string(record(n), files_[n]->description()->maximum_record);
  }
  // The record area holds `text`, blank-padded; the record's length is the
  // area's unless given.
  void set_record(const std::string& text, size_t n = 0, int32_t record_length = -1) {
    uint32_t length = files_[n]->description()->maximum_record;
    std::memset(record(n), ' ', length);
    std::memcpy(record(n), text.data(), std::min<size_t>(text.size(), length));
    block(n)->record_length = record_length >= 0 ? record_length : static_cast<int32_t>(length);
  }

  // OPEN, CLOSE and UNLOCK go to the main entry the control block was
  // pointed at; the record statements through the slots.
  // `record_length` is the length the program's control block carries
  // (the record area's by default).
  std::string open(uint8_t mode, size_t n = 0, uint8_t phrase = 0, int32_t record_length = -1) {
    FileControlBlock* file = block(n);
    file->open_mode = mode;
    file->record_length =
        record_length >= 0 ? record_length : static_cast<int32_t>(files_[n]->description()->maximum_record);
    return list_request(DRIVER_OPEN, file, phrase, FILE_OPEN, n);
  }
  std::string close(size_t n = 0, uint8_t phrase = 0) { return list_request(DRIVER_CLOSE, block(n), phrase, FILE_CLOSE, n); }
  std::string unlock(size_t n = 0) { return list_request(DRIVER_UNLOCK, block(n), 0, FILE_UNLOCK, n); }

  std::string write(const std::string& text, size_t n = 0, int32_t length = -1) {
    set_record(text, n, length);
    return statement(FILE_WRITE, 0, 0, n);
  }
  std::string read_next(size_t n = 0, uint8_t phrase = 0) { return statement(FILE_READ, phrase, 0, n); }
  std::string read_key(const std::string& key, size_t n = 0, uint8_t key_number = 0, uint16_t at = 0) {
    std::memcpy(record(n) + at, key.data(), key.size());
    block(n)->key_of_reference = key_number;
    return statement(FILE_READ, 0x08, 0, n);
  }
  std::string rewrite(const std::string& text, size_t n = 0, int32_t length = -1) {
    set_record(text, n, length);
    return statement(FILE_REWRITE, 0, 0, n);
  }
  std::string remove(const std::string& key, size_t n = 0) {
    std::memcpy(record(n), key.data(), key.size());
    return statement(FILE_DELETE, 0, 0, n);
  }
  // START with a relation code (0x00 equal, 0x20 not less, 0x40 greater,
  // 0x60 less, 0x70 not greater) on the first `length` bytes of the key.
  std::string start(const std::string& key, uint8_t relation, size_t n = 0, uint8_t key_number = 0, uint16_t at = 0) {
    std::memcpy(record(n) + at, key.data(), key.size());
    block(n)->key_of_reference = key_number;
    block(n)->start_key_length = static_cast<uint8_t>(key.size());
    return statement(FILE_START, relation, 0, n);
  }
  // Any statement through its slot, with the given phrase flags.
  std::string run(uint8_t code, uint8_t phrase, size_t n = 0) { return statement(code, phrase, 0, n); }
  int32_t last_return() const { return last_return_; }
  PROGRAM_CONTROL_AREA* control_area() const { return area_; }

 private:
  std::string list_request(int32_t code, FileControlBlock* file, uint8_t phrase, uint8_t statement_code, size_t n) {
    file->statement_code = statement_code;
    file->phrase_flags = phrase;
    std::memcpy(file->file_status, "00", 2);  // compiled code's status before the statement
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    auto main_entry = reinterpret_cast<DriverMainEntry>(reinterpret_cast<void (*)()>(area_->pcb->vector.QTR5VIXD));
    last_return_ = main_entry(area_, code, &list);
    return status(n);
  }
  std::string statement(uint8_t code, uint8_t phrase, int, size_t n) {
    FileControlBlock* file = block(n);
    file->statement_code = code;
    file->phrase_flags = phrase;
    std::memcpy(file->file_status, "00", 2);
    static constexpr int kSlot[] = {0, 0, 0, 0, 1, 2, 3, 4};  // by statement code
    last_return_ = file->slots[kSlot[code]](area_, file);
    return status(n);
  }

  PROGRAM_CONTROL_AREA* area_;
  std::vector<std::unique_ptr<CompiledFile>> files_;
  std::vector<char> data_;
  int32_t last_return_ = 0;
};

}  // namespace indexed_testing
