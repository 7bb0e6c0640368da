#include "diagnostics/faultreport/snapshot/core_dump.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/procfs.h>
#include <sys/ptrace.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "diagnostics/faultreport/attach/attachment.h"
#include "platform/os/debuggee/debuggee_threads.h"

namespace faultreport {
namespace {

inline constexpr uint64_t kChunk = 1 << 16;
// Mappings above this size (sanitizer shadows, huge reservations) are
// described but their memory is not copied.
inline constexpr uint64_t kLargestCopied = 1ull << 30;

struct Mapping {
  uint64_t start = 0, end = 0, offset = 0;
  bool read = false, write = false, execute = false;
  std::string path;
};

std::vector<Mapping> read_mappings(uint32_t process_id) {
  std::vector<Mapping> list;
  std::ifstream maps("/proc/" + std::to_string(process_id) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    Mapping m;
    char permissions[8] = {};
    unsigned long long start = 0, end = 0, offset = 0;
    int path_at = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &start, &end, permissions, &offset, &path_at) < 4)
      continue;
    m.start = start;
    m.end = end;
    m.offset = offset;
    m.read = permissions[0] == 'r';
    m.write = permissions[1] == 'w';
    m.execute = permissions[2] == 'x';
    if (path_at > 0 && static_cast<size_t>(path_at) <= line.size()) m.path = line.substr(static_cast<size_t>(path_at));
    if (m.path == "[vvar]" || m.path == "[vsyscall]") continue;  // not readable through the process's memory
    list.push_back(m);
  }
  return list;
}

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void add_note(std::string& notes, uint32_t type, const char* name, const void* data, size_t size) {
  Elf64_Nhdr header{static_cast<Elf64_Word>(std::strlen(name) + 1), static_cast<Elf64_Word>(size), type};
  notes.append(reinterpret_cast<const char*>(&header), sizeof header);
  notes.append(name, header.n_namesz);
  notes.resize((notes.size() + 3) & ~size_t{3}, '\0');
  notes.append(static_cast<const char*>(data), size);
  notes.resize((notes.size() + 3) & ~size_t{3}, '\0');
}

struct ProcessIds {
  int ppid = 0, pgrp = 0, sid = 0;
  uint32_t uid = 0, gid = 0;
  char state = 'R';
};

ProcessIds process_ids(uint32_t process_id) {
  ProcessIds ids;
  std::string stat = read_whole("/proc/" + std::to_string(process_id) + "/stat");
  size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    std::sscanf(stat.c_str() + close + 1, " %c %d %d %d", &ids.state, &ids.ppid, &ids.pgrp, &ids.sid);
  }
  std::ifstream status("/proc/" + std::to_string(process_id) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) == 0) std::sscanf(line.c_str() + 4, "%u", &ids.uid);
    if (line.rfind("Gid:", 0) == 0) std::sscanf(line.c_str() + 4, "%u", &ids.gid);
  }
  return ids;
}

// The signal information of the fault the process is reported for.
siginfo_t fault_signal(const AttachHandle& handle) {
  siginfo_t info{};
  uint32_t thread = handle.event.thread_id;
  if (thread != 0 && ptrace(PTRACE_GETSIGINFO, thread, nullptr, &info) == 0 && info.si_signo != 0 &&
      (handle.unhandled_signal == 0 || info.si_signo == handle.unhandled_signal)) {
    return info;
  }
  info = siginfo_t{};
  info.si_signo = handle.unhandled_signal;
  return info;
}

std::string build_notes(const AttachHandle& handle, const std::vector<Mapping>& mappings) {
  std::string notes;
  ProcessIds ids = process_ids(handle.process_id);
  siginfo_t signal = fault_signal(handle);
  // The failing thread first: gdb takes the first status note as the
  // current thread.
  std::vector<uint32_t> threads;
  if (handle.event.thread_id != 0) threads.push_back(handle.event.thread_id);
  for (const ThreadEntry& thread : handle.threads) {
    if (thread.id != handle.event.thread_id && !thread.exiting) threads.push_back(thread.id);
  }
  for (uint32_t thread : threads) {
    elf_prstatus status{};
    status.pr_pid = static_cast<pid_t>(thread);
    status.pr_ppid = ids.ppid;
    status.pr_pgrp = ids.pgrp;
    status.pr_sid = ids.sid;
    if (thread == handle.event.thread_id) {
      status.pr_info.si_signo = signal.si_signo;
      status.pr_info.si_code = signal.si_code;
      status.pr_cursig = static_cast<short>(signal.si_signo);
    }
    platform::os::DebuggeeRegisters registers{};
    if (platform::os::get_debuggee_registers(thread, registers)) {
      static_assert(sizeof registers == sizeof status.pr_reg);
      std::memcpy(&status.pr_reg, &registers, sizeof registers);
    }
    add_note(notes, NT_PRSTATUS, "CORE", &status, sizeof status);
    user_fpregs_struct fp{};
    if (ptrace(PTRACE_GETFPREGS, thread, nullptr, &fp) == 0) add_note(notes, NT_FPREGSET, "CORE", &fp, sizeof fp);
    if (thread == handle.event.thread_id && signal.si_signo != 0) {
      add_note(notes, NT_SIGINFO, "CORE", &signal, sizeof signal);
    }
  }

  elf_prpsinfo info{};
  std::string base = "/proc/" + std::to_string(handle.process_id);
  std::string comm = read_whole(base + "/comm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  std::strncpy(info.pr_fname, comm.c_str(), sizeof info.pr_fname - 1);
  std::string arguments = read_whole(base + "/cmdline");
  for (char& c : arguments) c = c == '\0' ? ' ' : c;
  while (!arguments.empty() && arguments.back() == ' ') arguments.pop_back();
  std::strncpy(info.pr_psargs, arguments.c_str(), sizeof info.pr_psargs - 1);
  info.pr_pid = static_cast<pid_t>(handle.process_id);
  info.pr_ppid = ids.ppid;
  info.pr_pgrp = ids.pgrp;
  info.pr_sid = ids.sid;
  info.pr_uid = ids.uid;
  info.pr_gid = ids.gid;
  info.pr_sname = ids.state;
  add_note(notes, NT_PRPSINFO, "CORE", &info, sizeof info);

  std::string auxv = read_whole(base + "/auxv");
  if (!auxv.empty()) add_note(notes, NT_AUXV, "CORE", auxv.data(), auxv.size());

  // The mapped files: count, page size, (start, end, page offset) each,
  // then their names.
  std::vector<uint64_t> words{0, static_cast<uint64_t>(sysconf(_SC_PAGESIZE))};
  std::string names;
  for (const Mapping& m : mappings) {
    if (m.path.empty() || m.path[0] != '/') continue;
    ++words[0];
    words.insert(words.end(), {m.start, m.end, m.offset / words[1]});
    names += m.path;
    names += '\0';
  }
  std::string files(reinterpret_cast<const char*>(words.data()), words.size() * sizeof(uint64_t));
  files += names;
  add_note(notes, NT_FILE, "CORE", files.data(), files.size());
  return notes;
}

bool write_all(int fd, const void* data, size_t size, off_t at) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = pwrite(fd, bytes, size, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
    at += written;
  }
  return true;
}

bool write_core(int fd, const AttachHandle& handle) {
  std::vector<Mapping> mappings = read_mappings(handle.process_id);
  std::vector<Mapping> loads;
  for (const Mapping& m : mappings) {
    if (m.read) loads.push_back(m);
  }
  std::string notes = build_notes(handle, mappings);

  size_t headers = sizeof(Elf64_Ehdr) + (loads.size() + 1) * sizeof(Elf64_Phdr);
  uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  uint64_t data_at = (headers + notes.size() + page - 1) / page * page;

  Elf64_Ehdr elf{};
  std::memcpy(elf.e_ident, ELFMAG, SELFMAG);
  elf.e_ident[EI_CLASS] = ELFCLASS64;
  elf.e_ident[EI_DATA] = ELFDATA2LSB;
  elf.e_ident[EI_VERSION] = EV_CURRENT;
  elf.e_ident[EI_OSABI] = ELFOSABI_NONE;
  elf.e_type = ET_CORE;
  elf.e_machine = EM_X86_64;
  elf.e_version = EV_CURRENT;
  elf.e_phoff = sizeof(Elf64_Ehdr);
  elf.e_ehsize = sizeof(Elf64_Ehdr);
  elf.e_phentsize = sizeof(Elf64_Phdr);
  elf.e_phnum = static_cast<Elf64_Half>(loads.size() + 1);

  std::vector<Elf64_Phdr> programs;
  Elf64_Phdr note{};
  note.p_type = PT_NOTE;
  note.p_offset = headers;
  note.p_filesz = notes.size();
  note.p_align = 4;
  programs.push_back(note);
  uint64_t at = data_at;
  for (const Mapping& m : loads) {
    Elf64_Phdr load{};
    load.p_type = PT_LOAD;
    load.p_flags = (m.read ? PF_R : 0) | (m.write ? PF_W : 0) | (m.execute ? PF_X : 0);
    load.p_vaddr = m.start;
    load.p_memsz = m.end - m.start;
    load.p_filesz = load.p_memsz <= kLargestCopied ? load.p_memsz : 0;
    load.p_offset = at;
    load.p_align = page;
    at += load.p_filesz;
    programs.push_back(load);
  }
  if (!write_all(fd, &elf, sizeof elf, 0) ||
      !write_all(fd, programs.data(), programs.size() * sizeof(Elf64_Phdr), sizeof elf) ||
      !write_all(fd, notes.data(), notes.size(), static_cast<off_t>(headers))) {
    return false;
  }
  // Memory that cannot be read stays a hole of the file (zeros).
  std::vector<char> buffer(kChunk);
  for (size_t i = 0; i < loads.size(); ++i) {
    const Elf64_Phdr& load = programs[i + 1];
    for (uint64_t done = 0; done < load.p_filesz; done += kChunk) {
      size_t size = static_cast<size_t>(std::min<uint64_t>(kChunk, load.p_filesz - done));
      ssize_t got = handle.memory_fd >= 0 ? pread(handle.memory_fd, buffer.data(), size,
                                                  static_cast<off_t>(load.p_vaddr + done))
                                          : -1;
      if (got > 0 && !write_all(fd, buffer.data(), static_cast<size_t>(got), static_cast<off_t>(load.p_offset + done)))
        return false;
    }
  }
  return ftruncate(fd, static_cast<off_t>(at)) == 0;
}

}  // namespace

bool write_core_dump(const std::string& path, uint32_t* error) {
  const AttachHandle* handle = current_attachment();
  if (handle == nullptr) {
    *error = ESRCH;
    return false;
  }
  std::string temporary = path + ".part";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = static_cast<uint32_t>(errno);
    return false;
  }
  bool written = write_core(fd, *handle);
  int saved = errno;
  if (close(fd) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    saved = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    *error = static_cast<uint32_t>(saved != 0 ? saved : EIO);
  }
  return written;
}

}  // namespace faultreport
