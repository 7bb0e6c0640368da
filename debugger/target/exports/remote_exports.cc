// Every table is read through the debuggee's memory and every count is
// bounded, so a damaged or hostile dynamic section ends the search instead
// of walking it without end.
#include "debugger/target/exports/remote_exports.h"

#include <cstring>
#include <elf.h>

#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

constexpr uint32_t kMostProgramHeaders = 256;
constexpr uint32_t kMostDynamicEntries = 1024;
constexpr uint32_t kMostSymbols = 1u << 20;
constexpr uint32_t kMostHashBuckets = 1u << 20;
constexpr size_t kLongestName = 520;

int32_t failed(int32_t* detail, int32_t code) {
  *detail = code;
  return kTgtSystemCall;
}

template <typename T>
bool read_value(int fd, uint64_t address, T& value) {
  return read_debuggee(fd, address, &value, sizeof value) == Transfer::done;
}

// The dynamic linker rewrites the table addresses of a writable dynamic
// section to absolute ones; a read-only one keeps them relative.
uint64_t table_address(uint64_t value, uint64_t bias) { return value < bias ? value + bias : value; }

struct DynamicTables {
  uint64_t symbols = 0, strings = 0, string_size = 0, hash = 0, gnu_hash = 0;
};

// The number of dynamic symbols: from the classic hash table's chain
// count, or past the highest chain of the GNU hash table. 0 when unknown.
uint32_t symbol_count(int fd, const DynamicTables& tables) {
  if (tables.hash != 0) {
    uint32_t header[2];
    if (read_debuggee(fd, tables.hash, header, sizeof header) != Transfer::done) return 0;
    return header[1] < kMostSymbols ? header[1] : 0;
  }
  if (tables.gnu_hash == 0) return 0;
  uint32_t header[4];  // buckets, first hashed symbol, bloom words, shift
  if (read_debuggee(fd, tables.gnu_hash, header, sizeof header) != Transfer::done) return 0;
  if (header[0] == 0 || header[0] > kMostHashBuckets || header[2] > kMostHashBuckets) return 0;
  uint64_t buckets = tables.gnu_hash + 16 + 8ull * header[2];
  uint32_t last = 0;
  for (uint32_t i = 0; i < header[0]; ++i) {
    uint32_t bucket;
    if (!read_value(fd, buckets + 4ull * i, bucket)) return 0;
    if (bucket > last) last = bucket;
  }
  // No bucket leads past the unhashed symbols: there are as many symbols
  // as come before the first hashed one, bounded as every count is.
  if (last < header[1]) return header[1] < kMostSymbols ? header[1] : 0;
  uint64_t chains = buckets + 4ull * header[0];
  for (uint32_t index = last; index < kMostSymbols; ++index) {
    uint32_t chain;
    if (!read_value(fd, chains + 4ull * (index - header[1]), chain)) return 0;
    if ((chain & 1) != 0) return index + 1;
  }
  return 0;
}

bool name_at(int fd, uint64_t address, char* name) {
  // Names are read piece by piece so that one near the end of a mapping
  // is still found; a name without its end within the limit is none.
  for (size_t done = 0; done < kLongestName; done += 8) {
    if (read_debuggee(fd, address + done, name + done, 8) != Transfer::done) return false;
    if (std::memchr(name + done, '\0', 8) != nullptr) return true;
  }
  return false;
}

}  // namespace

int32_t tgt_visit_remote_exports(tgtstate* state, uint64_t image_address, ExportVisitor visit, void* context,
                                 int32_t* detail) {
  int fd = state->memory_fd;
  Elf64_Ehdr header;
  if (!read_value(fd, image_address, header)) return failed(detail, 20900);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_machine != EM_X86_64 || header.e_phentsize != sizeof(Elf64_Phdr))
    return failed(detail, 20901);
  uint64_t bias = 0, dynamic = 0;
  bool first_load = true;
  for (uint32_t i = 0; i < header.e_phnum && i < kMostProgramHeaders; ++i) {
    Elf64_Phdr segment;
    if (!read_value(fd, image_address + header.e_phoff + i * sizeof segment, segment)) return failed(detail, 20902);
    if (segment.p_type == PT_LOAD && first_load) {
      bias = image_address - (segment.p_vaddr & ~0xFFFull);
      first_load = false;
    }
    if (segment.p_type == PT_DYNAMIC) dynamic = segment.p_vaddr;
  }
  if (dynamic == 0 || first_load) return failed(detail, 20903);
  DynamicTables tables;
  for (uint32_t i = 0; i < kMostDynamicEntries; ++i) {
    Elf64_Dyn entry;
    if (!read_value(fd, bias + dynamic + i * sizeof entry, entry)) return failed(detail, 20904);
    if (entry.d_tag == DT_NULL) break;
    if (entry.d_tag == DT_SYMTAB) tables.symbols = table_address(entry.d_un.d_ptr, bias);
    if (entry.d_tag == DT_STRTAB) tables.strings = table_address(entry.d_un.d_ptr, bias);
    if (entry.d_tag == DT_STRSZ) tables.string_size = entry.d_un.d_val;
    if (entry.d_tag == DT_HASH) tables.hash = table_address(entry.d_un.d_ptr, bias);
    if (entry.d_tag == DT_GNU_HASH) tables.gnu_hash = table_address(entry.d_un.d_ptr, bias);
  }
  if (tables.symbols == 0 || tables.strings == 0) return failed(detail, 20904);
  uint32_t count = symbol_count(fd, tables);
  if (count == 0) return failed(detail, 20905);
  for (uint32_t i = 0; i < count; ++i) {
    Elf64_Sym symbol;
    if (!read_value(fd, tables.symbols + i * sizeof symbol, symbol)) continue;
    if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0 || symbol.st_name >= tables.string_size) continue;
    if (ELF64_ST_TYPE(symbol.st_info) == STT_GNU_IFUNC) continue;
    char found[kLongestName];
    if (!name_at(fd, tables.strings + symbol.st_name, found)) continue;
    if (visit(context, found, bias + symbol.st_value, ELF64_ST_TYPE(symbol.st_info) == STT_FUNC)) return kTgtOk;
  }
  return kExportsDone;
}

int32_t tgt_find_remote_export(tgtstate* state, uint64_t image_address, const char* name, uint64_t* address,
                               int32_t* detail) {
  struct Sought {
    const char* name;
    uint64_t* address;
  } sought{name, address};
  int32_t result = tgt_visit_remote_exports(
      state, image_address,
      [](void* context, const char* found, uint64_t at, bool) {
        auto* wanted = static_cast<Sought*>(context);
        if (std::strcmp(found, wanted->name) != 0) return false;
        *wanted->address = at;
        return true;
      },
      &sought, detail);
  return result == kExportsDone ? failed(detail, 20907) : result;
}

}  // namespace dbgtarget
