// The folder of a data-write fuzz harness: a temporary folder that is the
// session's ZELDTMP, holding the sample form and an empty stream start
// file, with the libraries a PDF session loads kept loaded for the process
// (their coverage counters stay mapped, and formdefs' converters, kept for
// the life of the process, stay reachable).
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "forms/engine/session/session_entries.h"

namespace records_fuzzing {

inline std::string sample_form_folder(const char* prefix, std::initializer_list<const char*> more_libraries = {}) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  const std::string folder = mkdtemp(pattern.data());
  setenv("ZELDTMP", folder.c_str(), 1);
  setenv("COBPLAT_PRINT_RETRY_WAIT", "0", 1);
  std::filesystem::copy_file(SAMPLE_FORM, folder + "/SAMPLE.pmd");
  const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  auto keep = [&bin](const char* library) {
    if (dlopen((bin / library).c_str(), RTLD_NOW) == nullptr) std::abort();
  };
  for (const char* library : {"libformdefs.so", "libpdfstartup.so", "libpdfdrawing.so", "libformiconv.so",
                              "libcodeconv1.so", "libcodeconv2.so", "libcharwidths.so", "libnetfetchbase.so"})
    keep(library);
  for (const char* library : more_libraries) keep(library);
  std::ofstream(folder + "/stream.env") << "";
  return folder;
}

// A session of the harness and the writes it has taken.
struct WriteSession {
  forms::ZelpOpenBlk openblk{};
  forms::ZelpCtlRec ctl{};
  intptr_t handle = -1;
  int writes = 0;
};

// The printer information of a PDF session on the folder's forms.
inline std::string pdf_printer_info(const std::string& folder) {
  return "STREAM PDF\nSTREAMENV " + folder + "/stream.env\nSTREAMFILE " + folder + "/out.pdf\nMEDCNT 2\nMEDDIR " +
         folder + "\nMEDSUF pmd\n";
}

}  // namespace records_fuzzing
