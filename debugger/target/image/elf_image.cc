/*
 * Reads ELF images through libelf and passes on what they hold. An image opened from a descriptor
 * or from bytes goes through check_image before anything else is read, and is ended with
 * close_image. From there read_image walks the sections and feeds a visitor, which can stop the
 * walk, while image_layout takes addresses from the program headers alone.
 */
#include "debugger/target/image/elf_image.h"

#include <gelf.h>
#include <libelf.h>
#include <strings.h>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

namespace {

// libelf wants elf_version called before its other functions; the static makes that happen once,
// and both open functions pass through here.
bool libelf_ready() {
  static const bool ready = elf_version(EV_CURRENT) != EV_NONE;
  return ready;
}

// The position in kNames is the section type, so its order must match the kSect constants. The
// whole name has to match, ignoring case: ".TEXT" gives 0, ".text.hot" gives -1.
int32_t section_type_of(const char* name) {
  static const char* const kNames[kSectCount] = {".text", ".data", ".rodata", ".bss"};
  for (int32_t type = 0; type < kSectCount; ++type)
    if (strcasecmp(name, kNames[type]) == 0) return type;
  return -1;
}

// Each symbol of a symbol table section with a name inside its string
// table; `each` returns false to stop. The version table, when the section
// has one, leaves out the symbols of hidden (non-default) versions.
template <typename Each>
bool for_each_symbol(Elf* elf, Elf_Scn* scn, const GElf_Shdr& header, Elf_Data* versions, Each each) {
  Elf_Data* data = elf_getdata(scn, nullptr);
  // An unusable table counts as finished, not stopped, so read_image goes on to the next section.
  if (data == nullptr || header.sh_entsize != sizeof(Elf64_Sym)) return true;
  size_t count = data->d_size / sizeof(Elf64_Sym);
  for (size_t i = 0; i < count; ++i) {
    GElf_Sym sym;
    if (gelf_getsym(data, static_cast<int>(i), &sym) == nullptr) break;
    if (sym.st_name == 0) continue;
    const char* name = elf_strptr(elf, header.sh_link, sym.st_name);
    if (name == nullptr || *name == '\0') continue;
    if (versions != nullptr) {
      GElf_Versym version;
      // Version entries run parallel to the symbols, and the top bit marks a hidden version:
      // 0x8003 is skipped, 0x0003 kept. A symbol whose entry can't be read is kept.
      if (gelf_getversym(versions, static_cast<int>(i), &version) != nullptr && (version & 0x8000) != 0) continue;
    }
    if (!each(name, sym)) return false;
  }
  return true;
}

Elf_Data* version_table(Elf* elf) {
  Elf_Scn* scn = nullptr;
  while ((scn = elf_nextscn(elf, scn)) != nullptr) {
    GElf_Shdr header;
    if (gelf_getshdr(scn, &header) != nullptr && header.sh_type == SHT_GNU_versym) return elf_getdata(scn, nullptr);
  }
  return nullptr;
}

}  // namespace

Elf* open_image(int fd) {
  if (!libelf_ready() || fd < 0) return nullptr;
  return elf_begin(fd, ELF_C_READ_MMAP, nullptr);
}

Elf* open_image_bytes(const void* bytes, size_t size) {
  if (!libelf_ready()) return nullptr;
  // elf_memory works on the caller's bytes without copying them, so they must stay in place until
  // close_image.
  return elf_memory(static_cast<char*>(const_cast<void*>(bytes)), size);
}

void close_image(Elf* elf) {
  if (elf != nullptr) elf_end(elf);
}

int32_t check_image(Elf* elf) {
  if (elf == nullptr || elf_kind(elf) != ELF_K_ELF) return kImageNotElf;
  size_t ident_size = 0;
  const char* ident = elf_getident(elf, &ident_size);
  // The size check has to come before ident is indexed below.
  if (ident == nullptr || ident_size < EI_NIDENT) return kImageNotElf;
  if (ident[EI_CLASS] != ELFCLASS64 || ident[EI_DATA] != ELFDATA2LSB) return kImageNot64;
  GElf_Ehdr header;
  if (gelf_getehdr(elf, &header) == nullptr) return kImageNotElf;
  if (header.e_machine != EM_X86_64) return kImageWrongMachine;
  return 0;
}

int32_t read_image(Elf* elf, ImageVisitor& visitor, bool symbols, bool exports) {
  if (int32_t refused = check_image(elf); refused != 0) return refused;
  size_t names_index = 0;
  if (elf_getshdrstrndx(elf, &names_index) != 0) return 0;  // no section names: nothing to index
  Elf_Data* versions = exports ? version_table(elf) : nullptr;
  Elf_Scn* scn = nullptr;
  while ((scn = elf_nextscn(elf, scn)) != nullptr) {
    GElf_Shdr header;
    if (gelf_getshdr(scn, &header) == nullptr) continue;
    if (const char* name = elf_strptr(elf, names_index, header.sh_name); name != nullptr) {
      // Sections are reported in header order, mixed with the symbols, so a visitor can't count on
      // having seen every section when a symbol arrives.
      if (int32_t type = section_type_of(name); type >= 0) visitor.section(type, header.sh_addr, header.sh_size);
    }
    bool going = true;
    if (symbols && header.sh_type == SHT_SYMTAB) {
      going = for_each_symbol(elf, scn, header, nullptr,
                              [&](const char* name, const GElf_Sym& sym) {
                                // Undefined symbols are passed on too, but never as functions.
                                return visitor.symbol(name, sym.st_value,
                                                      GELF_ST_TYPE(sym.st_info) == STT_FUNC && sym.st_shndx != SHN_UNDEF);
                              });
    } else if (exports && header.sh_type == SHT_DYNSYM) {
      going = for_each_symbol(elf, scn, header, versions, [&](const char* name, const GElf_Sym& sym) {
        if (sym.st_shndx == SHN_UNDEF) return true;
        const int type = GELF_ST_TYPE(sym.st_info);
        // A plain function arrives with both flags false.
        return visitor.dynamic_export(name, sym.st_value, type == STT_GNU_IFUNC,
                                      type == STT_OBJECT || type == STT_COMMON);
      });
    }
    if (!going) return kImageStopped;
  }
  return 0;
}

bool image_layout(Elf* elf, ImageLayout& layout) {
  layout = {};
  if (check_image(elf) != 0) return false;
  GElf_Ehdr header;
  size_t count = 0;
  if (gelf_getehdr(elf, &header) == nullptr || elf_getphdrnum(elf, &count) != 0) return false;
  layout.entry = header.e_entry;
  layout.program = header.e_type == ET_EXEC;
  bool loaded = false;
  for (size_t i = 0; i < count; ++i) {
    GElf_Phdr segment;
    if (gelf_getphdr(elf, static_cast<int>(i), &segment) == nullptr) continue;
    if (segment.p_type == PT_LOAD && !loaded) {
      // Rounded down to a 4 KiB page, as the segment is mapped: 0x401234 gives 0x401000.
      layout.first_load = segment.p_vaddr & ~static_cast<uint64_t>(0xFFF);
      loaded = true;
    }
    // The end is the highest one over all load segments and counts memory size, so zero-filled
    // data is included. Segments at 0x0 of size 0x1000 and at 0x3000 of size 0x250 give 0x3250,
    // which is not rounded up.
    if (segment.p_type == PT_LOAD && segment.p_vaddr + segment.p_memsz > layout.load_end)
      layout.load_end = segment.p_vaddr + segment.p_memsz;
    if (segment.p_type == PT_DYNAMIC) layout.dynamic = segment.p_vaddr;
    // A position-independent executable has type ET_DYN like a shared library; its interpreter
    // segment tells it apart.
    if (segment.p_type == PT_INTERP) layout.program = true;
  }
  return loaded;
}

}  // namespace dbgtarget
