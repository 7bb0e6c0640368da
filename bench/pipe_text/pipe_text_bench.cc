// Lines read from a named pipe as a compiled COBOL program reads a line
// sequential file: the file set up by QTR5FINT with the file identifier
// PIPEIN, whose runtime option names the pipe, opened INPUT through the
// print hub (the text print driver hands it to the pipe's text driver),
// each line read through the READ slot until the end.
//
//   bench_pipe_text LENGTH        (PIPEIN=\\.\pipe\NAME, COBPLAT_PIPE_FOLDER)
//
// Prints "cobol pipe_lines N/s" and the number of lines read.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "print/files/printfiles.h"
#include "testing/compiled_program.h"

namespace {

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
  char record[4096];
};

[[gnu::noinline]] void play(PROGRAM_CONTROL_AREA* area, uint32_t length) {
  static Description compiled{};
  static Storage storage{};
  const char identifier[] = "PIPEIN";
  FileDescriptionBlock& d = compiled.block;
  d.organization = FILE_ORGANIZATION_PRINT_2;
  d.name_kind = ASSIGN_FILE_IDENTIFIER;
  d.record_flags = 0x02 | 0x04;
  d.maximum_record = d.minimum_record = length;
  d.control_block_length = sizeof(FileControlBlock);
  d.organization_part = offsetof(Storage, extension);
  d.record_area_offset = offsetof(Storage, record);
  d.assign_offset = offsetof(Description, literal);
  d.assign_length = sizeof identifier - 1;
  std::memcpy(compiled.literal, identifier, sizeof identifier - 1);
  d.key_table = static_cast<uint16_t>(offsetof(Description, literal) + kAttributesAt);
  auto* attributes = reinterpret_cast<uint8_t*>(compiled.literal + kAttributesAt);
  attributes[4] = static_cast<uint8_t>(length);
  attributes[5] = static_cast<uint8_t>(length >> 8);
  intptr_t list[2] = {1, reinterpret_cast<intptr_t>(&d)};
  QTR5FINT(area, 12, list, &storage, nullptr);
  FileControlBlock* file = &storage.block;
  struct {
    uint32_t count;
    FileControlBlock* files[1];
  } one{1, {file}};
  auto* files = reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(&one);
  file->open_mode = 1;
  file->statement_code = FILE_OPEN;
  auto begin = std::chrono::steady_clock::now();
  QTR5PCHK(area, DRIVER_OPEN, files);
  if (!(file->state_flags & FCB_OPEN)) {
    std::fprintf(stderr, "OPEN failed: %d %.10s\n", file->result_code, file->detail_text);
    return;
  }
  uint64_t lines = 0, bytes = 0;
  for (;;) {
    file->statement_code = FILE_READ;
    file->phrase_flags = FCB_AT_END_PHRASE;  // READ ... AT END
    if (file->slots[1](area, file) != 0) break;
    ++lines;
    bytes += static_cast<uint32_t>(file->record_length);
  }
  file->statement_code = FILE_CLOSE;
  file->phrase_flags = 0;
  QTR5PCHK(area, DRIVER_CLOSE, files);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("cobol pipe_lines %.0f/s\n", lines / seconds);
  std::printf("lines %llu bytes %llu\n", static_cast<unsigned long long>(lines), static_cast<unsigned long long>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_pipe_text LENGTH\n");
    return 2;
  }
  auto length = static_cast<uint32_t>(std::stoul(argv[1]));
  if (length == 0 || length > sizeof(Storage::record)) return 2;
  testing_support::ProgramImage image("PIPEBNCH");
  testing_support::call_program(image, [length](testing_support::ProgramContext& context) -> uint64_t {
    play(context.area, length);
    return 0;
  });
  return 0;
}
