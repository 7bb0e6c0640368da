// The PDF sessions the data write fuzz targets write to: a folder of their
// own (the session's work folder too) with an empty stream start file, the
// libraries a PDF session loads kept loaded for the process (so that their
// coverage counters stay mapped and formdefs' converters, kept for the life
// of the process, stay reachable), printer information of a PDF stream into
// that folder, and one session reopened after a number of writes.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "forms/engine/session/session_entries.h"
#include "testing/temp_dir.h"

namespace fuzz_support {

// A new folder "<temporary folder>/<name>-XXXXXX" made the work folder, with the PDF
// session's libraries and `more_libraries` loaded.
inline std::string pdf_folder(const char* name, std::initializer_list<const char*> more_libraries = {}) {
  const std::string folder = testing_support::new_temp_folder(name);
  if (folder.empty()) std::abort();
  setenv("ZELDTMP", folder.c_str(), 1);
  setenv("COBPLAT_PRINT_RETRY_WAIT", "0", 1);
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

// The printer information lines of a PDF stream into the folder.
inline std::string pdf_stream_lines(const std::string& folder) {
  return "STREAM PDF\nSTREAMENV " + folder + "/stream.env\nSTREAMFILE " + folder + "/out.pdf\n";
}

// The lines of a session on the forms of the folder (suffix "pmd").
inline std::string form_folder_lines(const std::string& folder) {
  return "MEDCNT 2\nMEDDIR " + folder + "\nMEDSUF pmd\n";
}

// A folder and its printer information file of a PDF stream and `lines`.
inline std::string pdf_printer_info(const char* name, const std::string& lines = "",
                                    std::initializer_list<const char*> more_libraries = {}) {
  const std::string folder = pdf_folder(name, more_libraries);
  const std::string file = folder + "/printer.ini";
  std::ofstream(file) << pdf_stream_lines(folder) << lines;
  return file;
}

// A folder with the sample form, and its printer information of a PDF
// session on the folder's forms and pictures.
inline std::string sample_form_info(const char* name, const char* sample_form) {
  const std::string folder = pdf_folder(name);
  std::filesystem::copy_file(sample_form, folder + "/SAMPLE.pmd");
  const std::string file = folder + "/printer.ini";
  std::ofstream(file) << pdf_stream_lines(folder) << form_folder_lines(folder) << "MEDIADIR " << folder << "\n";
  return file;
}

struct Session {
  forms::ZelpOpenBlk openblk{};
  forms::ZelpCtlRec ctl{};
  intptr_t handle = -1;
  int writes = 0;
};

// Closes an open session and opens one on `info` with the open options
// given.
inline void reopen(Session& s, const std::string& info, uint32_t options = 0) {
  if (s.handle != -1) ZelpCloseLib(s.handle, &s.ctl);
  s = Session{};
  std::memcpy(forms::open_field(s.openblk, 4), &options, 4);
  s.handle = ZelpOpenLib(&s.openblk, &s.ctl, info.c_str(), nullptr, nullptr, 0);
  if (s.handle == -1) std::abort();
}

// The session of the target, opened anew after `writes` writes.
inline Session& pdf_session(const std::string& info, int writes, uint32_t options = 0) {
  static Session s;
  if (s.handle == -1 || s.writes >= writes) reopen(s, info, options);
  return s;
}

// Every call must leave a status in the control record.
inline void check_status(forms::ZelpCtlRec& record) {
  const uint8_t* status = forms::control_field(record, 80);
  if (status[0] == 0 || status[1] == 0) std::abort();
}

}  // namespace fuzz_support
