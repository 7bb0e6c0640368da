// Reading a module's image file: an ELF64 x86-64 file, through libelf.
// The reader keeps nothing: it hands the four sections of the index, the
// symbols of .symtab and the defined exports of .dynsym to a visitor, which
// stores what it needs in its own records. Damaged files are refused or
// read as far as libelf finds them sound: tables whose data lie past the
// end of the file are skipped, names past their string table are skipped.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct Elf Elf;

namespace dbgtarget {

// Results of read_image besides 0.
enum : int32_t {
  kImageNotElf = -1003,         // no ELF header (truncated, other format)
  kImageNot64 = -1004,          // not a 64-bit little-endian ELF file
  kImageWrongMachine = -1005,   // not for x86-64
  kImageStopped = -14,          // the visitor ran out of memory
};

class ImageVisitor {
 public:
  virtual ~ImageVisitor() = default;
  // One of the sections .text, .data, .rodata, .bss (kSect*), with its
  // address relative to the load base; a later section of the same name
  // comes again and replaces the earlier one.
  virtual void section(int32_t type, uint64_t address, uint64_t size) = 0;
  // A named symbol of .symtab (`function` for STT_FUNC); false stops the
  // reading (no memory).
  virtual bool symbol(const char* name, uint64_t value, bool function) = 0;
  // A defined symbol of .dynsym in its default version; `indirect` for an
  // indirect function, whose value is its resolver; `data` for a data
  // object (the only kind a program can hold a copy of). false stops.
  virtual bool dynamic_export(const char* name, uint64_t value, bool indirect, bool data) = 0;
};

// An open image: from a file (which stays open until close_image) or bytes.
Elf* open_image(int fd);
Elf* open_image_bytes(const void* bytes, size_t size);
void close_image(Elf* elf);

// Whether the image is one this system debugs: 0 or a kImage* code.
int32_t check_image(Elf* elf);

// Reads the sections and, as asked, the symbols and the exports: 0, a
// kImage* code of check_image, or kImageStopped.
int32_t read_image(Elf* elf, ImageVisitor& visitor, bool symbols, bool exports);

// The load-base facts of an image: its entry point and the address of its
// first loaded segment (relative to the load base), and the address of its
// dynamic section (0 when it has none), and the end of its loaded segments. false for an image without them.
struct ImageLayout {
  uint64_t entry;
  uint64_t first_load;
  uint64_t dynamic;
  uint64_t load_end;  // the end of the highest loaded segment
  bool program;       // a program's image (one with an interpreter, or not relocatable)
};
bool image_layout(Elf* elf, ImageLayout& layout);

}  // namespace dbgtarget
