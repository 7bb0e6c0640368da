// A print system of one local printer, the default one, that needs no print
// server (a "local-printer" destination of the COBPLAT_PRINTERS file): for
// tests of print sessions that need a printer to open on but do not look
// at its jobs, which stay in a spool folder of its own.
#pragma once

#include <fstream>
#include <string>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace testing_support {

class LocalPrinters {
 public:
  LocalPrinters()
      : file_(write(dir_.file("printers"))),
        printers_("COBPLAT_PRINTERS", file_.c_str()),
        spool_("COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()) {}

 private:
  static std::string write(const std::string& path) {
    std::ofstream(path) << "Default Office local-printer=yes\n";
    return path;
  }

  TempDir dir_;
  std::string file_;
  ScopedEnv printers_;
  ScopedEnv spool_;
};

}  // namespace testing_support
