/*
 * Reads and writes another process's memory by address and builds on that to fetch named
 * variables, the hook's fault record and the environment. A typical path is find_export for the
 * address, then read_process_data, whose transfer outcome becomes a result code. Callers tell a
 * process that is gone (kSystemFailure) from data that is merely absent or unreadable, which
 * mostly leaves an empty or zero value. The handle needs its module list and memory descriptor
 * before these reads can succeed.
 */
#include "diagnostics/faultreport/attach/process_data.h"

#include <strings.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "diagnostics/faulthook/fault_info_layout.h"
#include "platform/os/debuggee/debuggee_memory.h"
#include "platform/os/debuggee/procfs_path.h"

namespace faultreport {

namespace {

constexpr uint64_t kPage = 4096;

bool in_read_only_data(const ModuleList& modules, uint64_t address, std::size_t size) {
  for (const ModuleRecord& module : modules) {
    const SectionEntry& section = module.sections[kSectionReadOnly];
    if (section.present && address <= section.end && address + size > section.start) return true;
  }
  return false;
}

// Anything but a finished transfer or a vanished process counts as short, so callers can carry on
// after an unreadable range and give up only when the process is gone.
int32_t transfer_result(platform::os::DebuggeeTransfer transfer) {
  switch (transfer) {
    case platform::os::DebuggeeTransfer::done:
      return 0;
    case platform::os::DebuggeeTransfer::no_process:
      return kSystemFailure;
    default:
      return kShortTransfer;
  }
}

// A NUL-ended text at `address` of at most `most` bytes, read a page at a
// time so that a text ending just before an unmapped page is still read;
// false when it cannot be read or has no NUL within `most`.
bool read_text(const AttachHandle& handle, uint64_t address, std::size_t most, std::string& text) {
  text.clear();
  char chunk[kPage];
  while (text.size() < most) {
    // The first read stops at the page boundary and later ones take whole pages: at address 0x1FF0
    // it is 4096 - 0xFF0 = 16 bytes, and the next starts at 0x2000. The text's remaining allowance
    // can shorten either.
    std::size_t size = static_cast<std::size_t>(kPage - (address % kPage));
    if (size > most - text.size()) size = most - text.size();
    if (read_process_data(handle, address, chunk, size) != 0) return false;
    const void* nul = std::memchr(chunk, '\0', size);
    if (nul != nullptr) {
      text.append(chunk, static_cast<const char*>(nul) - chunk);
      return true;
    }
    text.append(chunk, size);
    address += size;
  }
  return false;
}

// The process's live environ array, within the limit.
bool read_live_environment(const AttachHandle& handle, std::string& block) {
  uint64_t variable = 0;
  uint64_t array = 0;
  // A null environ pointer counts as a failure here, which sends fetch_environment to procfs; an
  // array whose first entry is null is a valid empty environment.
  if (find_export(handle, kCLibraryModule, "environ", variable) != 0 ||
      read_process_data(handle, variable, &array, sizeof array) != 0 || array == 0)
    return false;
  block.clear();
  for (uint64_t slot = array;; slot += sizeof(uint64_t)) {
    uint64_t entry = 0;
    if (read_process_data(handle, slot, &entry, sizeof entry) != 0) return false;
    if (entry == 0) break;
    std::string text;
    // The size test comes first because the subtraction is unsigned and has to leave room for at
    // least one byte. An environment over the limit is refused whole, not cut.
    if (block.size() >= kEnvironmentLimit || !read_text(handle, entry, kEnvironmentLimit - block.size(), text))
      return false;
    block.append(text).push_back('\0');
  }
  // An extra NUL closes the block: the entries A=1 and B=2 give A=1, NUL, B=2, NUL, NUL, nine
  // bytes in all.
  block.push_back('\0');
  return true;
}

// A procfs file of the process, within the limit.
bool read_procfs_file(uint32_t process_id, const char* leaf, std::string& bytes) {
  char name[64];
  platform::os::procfs_path(name, sizeof name, process_id, leaf);
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  // The buffer is sized to the limit up front, since procfs files do not report a useful size, and
  // then cut to the count really read. A longer file is truncated without an error.
  bytes.assign(kEnvironmentLimit, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return true;
}

}  // namespace

int32_t find_export(const AttachHandle& handle, const std::string& module_name, const std::string& export_name,
                    uint64_t& address) {
  address = 0;
  auto export_of = [&export_name](const ModuleRecord& module) -> const ExportEntry* {
    for (const ExportEntry& entry : module.exports)
      if (entry.name == export_name) return &entry;
    return nullptr;
  };
  for (const ModuleRecord& module : handle.modules) {
    if (strcasecmp(module.name.c_str(), module_name.c_str()) != 0) continue;
    const ExportEntry* found = export_of(module);
    // A module of the right name without the export does not end the search; a later one of the
    // same name may have it.
    if (found == nullptr) continue;
    address = found->address;
    // A program that uses a library's data object directly holds its own
    // copy of it (a copy relocation), which its dynamic symbols export; the
    // library then reads and writes that copy too, as the program's image
    // comes first in the lookup. Code the program defines is left alone.
    const ExportEntry* copy = &module != &handle.modules.front() ? export_of(handle.modules.front()) : nullptr;
    // Both entries must be data. If the library has the variable at 0x7000 and the program exports
    // its copy at 0x4000, the answer is 0x4000; were the program's entry code, it would stay
    // 0x7000.
    if (found->data && copy != nullptr && copy->data) address = copy->address;
    return 0;
  }
  return kNotAllExported;
}

int32_t read_process_data(const AttachHandle& handle, uint64_t address, void* into, std::size_t size) {
  if (into == nullptr || size == 0 || handle.ended || handle.memory_fd < 0) return kBadArgument;
  return transfer_result(platform::os::read_debuggee(handle.memory_fd, address, into, size));
}

int32_t write_process_data(const AttachHandle& handle, uint64_t address, const void* from, std::size_t size) {
  if (from == nullptr || size == 0) return kBadArgument;
  // This is decided from the module table before the process is looked at, so kWriteFailed comes
  // back even when the process has ended.
  if (in_read_only_data(handle.modules, address, size)) return kWriteFailed;
  if (handle.ended || handle.memory_fd < 0) return kBadArgument;
  return transfer_result(platform::os::write_debuggee(handle.memory_fd, address, from, size));
}

int32_t read_fault_info(const AttachHandle& handle, std::string& text, uint64_t& inline_address, bool& dump_flag) {
  text.clear();
  inline_address = 0;
  dump_flag = false;
  uint64_t address = 0;
  if (find_export(handle, kHookModule, "szErrMsg", address) == 0) {
    char message[faulthook::kErrMsgBytes];
    int32_t read = read_process_data(handle, address, message, sizeof message);
    // Only a vanished process stops the collection; a short read leaves the text empty and the
    // other two variables are still tried.
    if (read == kSystemFailure) return read;
    // A text without its NUL is taken to the end of its buffer.
    if (read == 0) text.assign(message, strnlen(message, sizeof message));
  }
  // The address is set back to 0 on failure because a short read may already have filled part of
  // it.
  if (find_export(handle, kHookModule, "dwInlineAddr", address) == 0 &&
      read_process_data(handle, address, &inline_address, sizeof inline_address) != 0)
    inline_address = 0;
  uint32_t flag = 0;
  if (find_export(handle, kHookModule, "bDumpFlag", address) == 0 &&
      read_process_data(handle, address, &flag, sizeof flag) == 0)
    dump_flag = flag != 0;
  return handle.ended ? kSystemFailure : 0;
}

// Looks at the flag first and reads the record only when it is set. area48 must have room for a
// BrokenArea and is all zero whenever broken comes back false; a missing export or short read
// still returns 0.
int32_t read_broken_area(const AttachHandle& handle, bool& broken, void* area48) {
  broken = false;
  std::memset(area48, 0, sizeof(faulthook::BrokenArea));
  uint64_t address = 0;
  uint32_t flag = 0;
  if (find_export(handle, kHookModule, "bRTSAreaBroken", address) != 0) return 0;
  int32_t read = read_process_data(handle, address, &flag, sizeof flag);
  if (read == kSystemFailure) return read;
  if (read != 0 || flag == 0) return 0;
  if (find_export(handle, kHookModule, "BrokenAreaInfo", address) != 0) return 0;
  read = read_process_data(handle, address, area48, sizeof(faulthook::BrokenArea));
  if (read == kSystemFailure) return read;
  broken = read == 0;
  if (!broken) std::memset(area48, 0, sizeof(faulthook::BrokenArea));
  return 0;
}

int32_t fetch_environment(AttachHandle& handle) {
  std::string block;
  handle.has_environment = read_live_environment(handle, block);
  // The procfs file is the fallback because it shows the memory the process started with, not
  // variables set later through the C library.
  if (!handle.has_environment && read_procfs_file(handle.process_id, "environ", block)) {
    handle.has_environment = true;
    // The file's entries already end in NULs, so one more gives the same closing as the live
    // block.
    block.push_back('\0');
  }
  handle.environment = handle.has_environment ? block : std::string();
  std::string arguments;
  // An empty cmdline counts as none. Otherwise the trailing NULs are dropped before the inner ones
  // become blanks, so prog, NUL, -v, NUL turns into "prog -v" with no blank at the end.
  handle.has_command_line = read_procfs_file(handle.process_id, "cmdline", arguments) && !arguments.empty();
  if (handle.has_command_line) {
    while (!arguments.empty() && arguments.back() == '\0') arguments.pop_back();
    for (char& c : arguments)
      if (c == '\0') c = ' ';
  }
  handle.command_line = handle.has_command_line ? arguments : std::string();
  return handle.ended ? kSystemFailure : 0;
}

}  // namespace faultreport
