// The loaded modules from the dynamic linker's list (dl_iterate_phdr).
#include "forms/platform/journal/loaded_modules.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace printjournal {

namespace {

// Collects the modules by letting dl_iterate_phdr call add_module once per listed object, with the
// result vector passed through the untyped data pointer. Each call works out the address span from
// the loadable segments and appends one entry. program_path supplies the file for the main
// program, which the linker lists first and with an empty name.
std::string program_path() {
  char path[PATH_MAX] = {};
  // readlink writes no terminating null, so the text is built from the returned length; a failure
  // gives an empty path.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

int add_module(dl_phdr_info* info, size_t, void* data) {
  auto* modules = static_cast<std::vector<LoadedModule>*>(data);
  uintptr_t low = UINTPTR_MAX, high = 0;
  const ElfW(Ehdr)* header = nullptr;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    // Segment addresses are relative to dlpi_addr: segments at 0x0 and at 0x3000 with 0x500 bytes
    // in memory give low 0, high 0x3500 and size 0x3500.
    low = std::min<uintptr_t>(low, segment.p_vaddr);
    high = std::max<uintptr_t>(high, segment.p_vaddr + segment.p_memsz);
    if (segment.p_offset == 0) header = reinterpret_cast<const ElfW(Ehdr)*>(info->dlpi_addr + segment.p_vaddr);
  }
  if (low == UINTPTR_MAX) return 0;
  LoadedModule module;
  const char* name = info->dlpi_name;
  // An unnamed object counts as the program just while the list is empty; a later unnamed one gets
  // no file and is dropped below.
  module.file = name != nullptr && *name != '\0' ? std::string(name) : modules->empty() ? program_path() : "";
  module.base = info->dlpi_addr + low;
  module.size = static_cast<uint32_t>(high - low);
  if (header != nullptr && std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 && header->e_entry != 0)
    module.entry = info->dlpi_addr + header->e_entry;
  if (!module.file.empty()) modules->push_back(module);
  // A nonzero result would end the iteration, so skipped objects return 0 too.
  return 0;
}

}  // namespace

std::vector<LoadedModule> loaded_modules() {
  std::vector<LoadedModule> modules;
  dl_iterate_phdr(add_module, &modules);
  return modules;
}

}  // namespace printjournal
