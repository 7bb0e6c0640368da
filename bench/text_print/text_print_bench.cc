// A report of print lines as a compiled COBOL program writes it: a print
// file set up by QTR5FINT, opened through the hub (QTR5PCHK), each line
// written through the WRITE slot the text print driver set
// (QTR5PTIO_ywrotsqa): AFTER ADVANCING 1 LINE, and AFTER ADVANCING PAGE
// every 60 lines.
//
//   bench_text_print LINES FOLDER [threaded]
//
// Prints "cobol report_lines N/s" and leaves FOLDER/report.prn. With
// "threaded" a thread is started and ended first: a process that has had a
// second thread takes the file manager's mutex for every request, one that
// never had one does not.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "print/files/printfiles.h"
#include "testing/compiled_program.h"

namespace {

constexpr uint32_t kColumns = 132;
constexpr uint32_t kAttributesAt = 1100;

#pragma pack(push, 1)
struct Description {
  FileDescriptionBlock block;
  char literal[1200];
};
#pragma pack(pop)

struct Storage {
  FileControlBlock block;
  PrintFileExtension extension;
  char record[kColumns];
};

[[gnu::noinline]] void play(PROGRAM_CONTROL_AREA* area, uint32_t lines, const std::string& path) {
  static Description compiled{};
  static Storage storage{};
  FileDescriptionBlock& d = compiled.block;
  d.organization = FILE_ORGANIZATION_PRINT;
  d.name_kind = ASSIGN_LITERAL;
  d.record_flags = 0x02;
  d.maximum_record = d.minimum_record = kColumns;
  d.control_block_length = sizeof(FileControlBlock);
  d.organization_part = offsetof(Storage, extension);
  d.record_area_offset = offsetof(Storage, record);
  d.assign_offset = offsetof(Description, literal);
  d.assign_length = static_cast<uint16_t>(path.size());
  std::memcpy(compiled.literal, path.data(), path.size());
  d.key_table = static_cast<uint16_t>(offsetof(Description, literal) + kAttributesAt);
  auto* attributes = reinterpret_cast<uint8_t*>(compiled.literal + kAttributesAt);
  attributes[4] = static_cast<uint8_t>(kColumns);
  attributes[8] = 0x06;  // written with line control
  intptr_t list[2] = {1, reinterpret_cast<intptr_t>(&d)};
  QTR5FINT(area, 12, list, &storage, nullptr);
  FileControlBlock* file = &storage.block;
  struct {
    uint32_t count;
    FileControlBlock* files[1];
  } one{1, {file}};
  auto* files = reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(&one);
  file->open_mode = 3;
  file->statement_code = FILE_OPEN;
  if (QTR5PCHK(area, DRIVER_OPEN, files) != 0 || file->slots[0] != QTR5PTIO_ywrotsqa) {
    std::fprintf(stderr, "OPEN failed: %d\n", file->result_code);
    return;
  }
  // The line as the program's MOVEs build it: the number edited into its
  // 20 columns (PIC Z(19)9), the text behind it.
  char* line = static_cast<char*>(file->record_area);
  std::memset(line, ' ', kColumns);
  const char text[] = "REPORT LINE WITH SOME TEXT IN ITS COLUMNS";
  std::memcpy(line + 20, text, sizeof text - 1);
  auto begin = std::chrono::steady_clock::now();
  for (uint32_t n = 0; n < lines; ++n) {
    uint32_t value = n;
    for (int column = 19; column >= 0; --column) {
      line[column] = value != 0 || column == 19 ? static_cast<char>('0' + value % 10) : ' ';
      value /= 10;
    }
    file->statement_code = FILE_WRITE;
    file->record_length = kColumns;
    bool page = n % 60 == 0;
    file->phrase_flags = page ? 1 : 0;        // AFTER ADVANCING PAGE (channel 1) or 1 LINE
    file->start_key_length = page ? 0 : 1;
    file->key_of_reference = page ? 1 : 0;
    if (file->slots[0](area, file) != 0) {
      std::fprintf(stderr, "WRITE failed: %d\n", file->result_code);
      return;
    }
  }
  file->statement_code = FILE_CLOSE;
  file->phrase_flags = 0;
  QTR5PCHK(area, DRIVER_CLOSE, files);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("cobol report_lines %.0f/s\n", lines / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_text_print LINES FOLDER [threaded]\n");
    return 2;
  }
  if (argc > 3 && std::string(argv[3]) == "threaded") std::thread([] {}).join();
  auto lines = static_cast<uint32_t>(std::stoul(argv[1]));
  std::string path = (std::filesystem::path(argv[2]) / "report.prn").string();
  testing_support::ProgramImage image("TXTBENCH");
  testing_support::call_program(image, [lines, &path](testing_support::ProgramContext& context) -> uint64_t {
    play(context.area, lines, path);
    return 0;
  });
  // The report stays, as GnuCOBOL's program leaves its own: deleting it is
  // the caller's work, outside the time measured.
  return 0;
}
