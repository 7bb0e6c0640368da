// The PDF session the data write fuzz targets write to: a folder of their
// own (the work folder too), the printer information of a PDF stream into
// it with the lines a target adds, the libraries a PDF session loads kept
// loaded for the process (so that their coverage counters stay mapped and
// formdefs' converters stay reachable), and one session reopened after a
// number of writes.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/engine/session/session_entries.h"

namespace fuzz_support {

// The folder and its printer information file; `prepare` may put files
// into the folder first and answers the further lines of the file.
template <typename Prepare>
std::string pdf_printer_info(const char* name, Prepare prepare) {
  std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
  const std::string folder = mkdtemp(pattern.data());
  setenv("ZELDTMP", folder.c_str(), 1);
  setenv("COBPLAT_PRINT_RETRY_WAIT", "0", 1);
  const std::string lines = prepare(folder);
  const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  for (const char* library : {"libformdefs.so", "libpdfstartup.so", "libpdfdrawing.so", "libformiconv.so",
                              "libcodeconv1.so", "libcodeconv2.so", "libcharwidths.so", "libnetfetchbase.so"})
    if (dlopen((bin / library).c_str(), RTLD_NOW) == nullptr) std::abort();
  std::ofstream(folder + "/stream.env") << "";
  const std::string file = folder + "/printer.ini";
  std::ofstream(file) << "STREAM PDF\nSTREAMENV " << folder << "/stream.env\nSTREAMFILE " << folder << "/out.pdf\n"
                      << lines;
  return file;
}

struct Session {
  forms::ZelpOpenBlk openblk{};
  forms::ZelpCtlRec ctl{};
  intptr_t handle = -1;
  int writes = 0;
};

// The session of the target, opened anew (with the open options given)
// after `writes` writes.
inline Session& pdf_session(const std::string& info, int writes, uint32_t options = 0) {
  static Session s;
  if (s.handle != -1 && s.writes < writes) return s;
  if (s.handle != -1) ZelpCloseLib(s.handle, &s.ctl);
  s = Session{};
  std::memcpy(forms::open_field(s.openblk, 4), &options, 4);
  s.handle = ZelpOpenLib(&s.openblk, &s.ctl, info.c_str(), nullptr, nullptr, 0);
  if (s.handle == -1) std::abort();
  return s;
}

// Every call must leave a status in the control record.
inline void check_status(forms::ZelpCtlRec& record) {
  const uint8_t* status = forms::control_field(record, 80);
  if (status[0] == 0 || status[1] == 0) std::abort();
}

}  // namespace fuzz_support
