// The session the record fuzz targets write to: a PDF session on the
// sample form in a work folder of its own, with the libraries a PDF
// session loads kept loaded for the process (their coverage counters
// stay mapped, and formdefs' converters, kept for the life of the
// process, stay reachable); opened again after a number of writes.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/engine/session/session_entries.h"

namespace fuzz_session {

// The printer information file, made on first use in a folder of
// `folder_pattern` (as mkdtemp takes it), which is also the folder of
// forms and images.
inline const std::string& info_file(const char* folder_pattern) {
  static const std::string path = [&] {
    std::string pattern = folder_pattern;
    const std::string folder = mkdtemp(pattern.data());
    setenv("ZELDTMP", folder.c_str(), 1);
    setenv("COBPLAT_PRINT_RETRY_WAIT", "0", 1);
    std::filesystem::copy_file(SAMPLE_FORM, folder + "/SAMPLE.pmd");
    const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const char* library : {"libformdefs.so", "libpdfstartup.so", "libpdfdrawing.so", "libformiconv.so",
                                "libcodeconv1.so", "libcodeconv2.so", "libcharwidths.so", "libnetfetchbase.so"})
      if (dlopen((bin / library).c_str(), RTLD_NOW) == nullptr) std::abort();
    std::ofstream(folder + "/stream.env") << "";
    const std::string file = folder + "/printer.ini";
    std::ofstream(file) << "STREAM PDF\nSTREAMENV " << folder << "/stream.env\nSTREAMFILE " << folder
                        << "/out.pdf\nMEDCNT 2\nMEDDIR " << folder << "\nMEDSUF pmd\nMEDIADIR " << folder << "\n";
    return file;
  }();
  return path;
}

struct Session {
  forms::ZelpOpenBlk openblk{};
  forms::ZelpCtlRec ctl{};
  intptr_t handle = -1;
  int writes = 0;
};

// The open session, opened again after `writes_per_session` writes.
inline Session& session(const std::string& info, int writes_per_session) {
  static Session s;
  if (s.handle != -1 && s.writes < writes_per_session) return s;
  if (s.handle != -1) ZelpCloseLib(s.handle, &s.ctl);
  s = Session{};
  s.handle = ZelpOpenLib(&s.openblk, &s.ctl, info.c_str(), nullptr, nullptr, 0);
  if (s.handle == -1) std::abort();
  return s;
}

}  // namespace fuzz_session
