// Tests of printfiles in a program linked with runcore: the file drivers'
// test run unit and control area, and print files laid out as a compiled program
// lays them out and set up by QTR5FINT. The driver slots 18 and 29 and the
// I/O-error service record what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/os/libraries/dynamic_library.h"
#include "print/files/printfiles.h"
#include "files/drivers/tests/driver_test_fixture.h"
#include "testing/temp_dir.h"

namespace printfiles_testing {

// The description with its ASSIGN literal behind it, as compiled code keeps
// them (the literal's offset counts from the description).
#pragma pack(push, 1)
struct DescriptionWithLiteral {
  FileDescriptionBlock description;
  char literal[2100];
};
#pragma pack(pop)

// The program's storage of one print file: its control block, the print
// file extension beside it, and a data-name's item.
struct PrintFileStorage {
  FileControlBlock block;
  PrintFileExtension extension;
  char data_name[1100];
};

// A print file of a compiled program.
struct PrintFile {
  DescriptionWithLiteral compiled{};
  PrintFileStorage storage{};

  PrintFile(uint8_t kind, const std::string& name) {
    FileDescriptionBlock& d = compiled.description;
    d.organization = FILE_ORGANIZATION_PRINT;
    d.name_kind = kind;
    d.control_block_length = sizeof(FileControlBlock);
    d.control_block_offset = offsetof(PrintFileStorage, block);
    d.organization_part = offsetof(PrintFileStorage, extension) - offsetof(PrintFileStorage, block);
    d.assign_length = static_cast<uint16_t>(name.size());
    if (kind == ASSIGN_DATA_NAME) {
      d.assign_offset = offsetof(PrintFileStorage, data_name);
      std::memcpy(storage.data_name, name.data(), std::min(name.size(), sizeof storage.data_name));
    } else {
      d.assign_offset = offsetof(DescriptionWithLiteral, literal);
      std::memcpy(compiled.literal, name.data(), std::min(name.size(), sizeof compiled.literal));
    }
  }
  PrintFile(const PrintFile&) = delete;
  PrintFile& operator=(const PrintFile&) = delete;

  FileControlBlock* block() { return &storage.block; }
  uint8_t mark() const { return storage.extension.routing_mark; }
  std::string detail() const { return std::string(storage.block.detail_text, 10); }
};

// A counted list of files as compiled code passes it.
struct PrintFileList {
  uint32_t count = 0;
  FileControlBlock* files[8] = {};
  PrintFileList(std::initializer_list<PrintFile*> list) {
    for (PrintFile* file : list) files[count++] = file->block();
  }
  FILE_CONTROL_BLOCK_LIST* get() { return reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(this); }
};
static_assert(offsetof(PrintFileList, files) == offsetof(FILE_CONTROL_BLOCK_LIST, files), "the same layout");

// A driver call as the recording driver saw it.
struct DriverCall {
  char driver;                          // 'T' text, 'G' GDI
  intptr_t request;
  std::vector<FileControlBlock*> files;
};
// A report as the I/O-error service saw it.
struct StatusReport {
  FileControlBlock* file;
  int16_t result;
  std::string detail;
  std::string extra;
  uint8_t error_byte;
  uint8_t request_flags;
};

inline std::vector<DriverCall>& driver_calls() {
  static std::vector<DriverCall> calls;
  return calls;
}
inline std::vector<StatusReport>& status_reports() {
  static std::vector<StatusReport> reports;
  return reports;
}
inline int32_t& report_answer() {
  static int32_t answer = 3;
  return answer;
}

template <char kDriver>
intptr_t record_driver(intptr_t, intptr_t request, intptr_t list, intptr_t, intptr_t, intptr_t, intptr_t,
                       intptr_t) {
  DriverCall call{kDriver, request, {}};
  auto* files = reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(list);
  for (uint32_t i = 0; i < files->count; ++i) call.files.push_back(files->files[i]);
  driver_calls().push_back(call);
  return kDriver == 'T' ? 0 : 7;
}

inline int32_t record_status(PROGRAM_CONTROL_AREA*, int32_t, void* block) {
  auto* file = static_cast<FileControlBlock*>(block);
  std::string extra;
  if ((file->report_flags & FCB_EXTRA_TEXT) && file->extra_text != nullptr) {
    extra.assign(file->extra_text, file->extra_text_length);
  }
  status_reports().push_back({file, file->result_code, std::string(file->detail_text, 10), extra,
                              file->error_byte, file->request_flags});
  return report_answer();
}

// The run unit and control area of the file drivers' tests, with the print
// drivers' slots and the I/O-error service recording.
class PrintFileTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    area_.program_name = "PRINTPGM";
    area_.name_length = 8;
    driver_calls().clear();
    status_reports().clear();
    report_answer() = 3;
    pcb_->vector.QTR5PTXT = record_driver<'T'>;
    pcb_->vector.QTR5PGDI = record_driver<'G'>;
    pcb_->vector.QTR5IOER = record_status;
  }

  // QTR5FINT as the program's first entry runs it for the file.
  void set_up(PrintFile& file) {
    intptr_t list[2] = {1, reinterpret_cast<intptr_t>(&file.compiled.description)};
    ASSERT_EQ(QTR5FINT(&area_, 12, list, &file.storage, nullptr), 0);
  }
  int32_t request(intptr_t code, PrintFileList files) { return QTR5PCHK(&area_, code, files.get()); }
  int32_t open(PrintFileList files) { return request(DRIVER_OPEN, files); }

  // A print information file with the given lines.
  std::string information_file(const std::string& name, const std::string& contents) {
    std::string path = folder_.file(name);
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  testing_support::TempDir folder_;
};

// The maker's conversion library bound as the core binds it for programs of
// the maker's code set: EBCDIC names convert through it while it lives.
class MakersConversion {
 public:
  explicit MakersConversion(PCB* pcb) {
    library_ = platform::os::load_library("charsetlib");
    if (library_ == nullptr) return;
    table_.entries[CONVERSION_FROM_YMK_OPEN] = platform::os::find_symbol(library_, "XCnv_Ejopen");
    table_.entries[CONVERSION_FROM_YMK] = platform::os::find_symbol(library_, "XCnv_Ejconv");
    table_.entries[CONVERSION_FROM_YMK_CLOSE] = platform::os::find_symbol(library_, "XCnv_Ejclose");
    pcb->conversion_library_table = &table_;
    pcb->process_flags |= PCB_PROC_CONVERSION_LIBS;
  }
  ~MakersConversion() {
    if (library_ != nullptr) platform::os::free_library(library_);
  }
  MakersConversion(const MakersConversion&) = delete;
  MakersConversion& operator=(const MakersConversion&) = delete;
  bool loaded() const { return library_ != nullptr; }

 private:
  platform::os::LibraryHandle library_ = nullptr;
  CONVERSION_LIBRARY_TABLE table_{};
};

}  // namespace printfiles_testing
