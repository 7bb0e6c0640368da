// Printer information values of the page cycle's keywords from arbitrary
// bytes: the input's lines are the values of "RETRYTIMES!!!",
// "RETRYINTVL!!!", "WINSPLTYP!!!", "PRTDIALG", "CANBTTN", "METAOUT",
// "METADC", "DENAME!!!", "GLYPCTLLIB!!!", "GLYPCTLPROC!!!" and "PRTDRV" in
// that order. A session opened on them must hold retry settings in their
// ranges, a route of 1 or 2 and terminated texts within their fields,
// whatever the values; a printer named that the print system lacks fails
// the open with a status.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "forms/engine/session/session_block.h"
#include "forms/engine/session/session_entries.h"
#include "testing/libraries_kept_loaded.h"
#include "testing/temp_dir.h"

namespace {

const char* const kKeywords[] = {"RETRYTIMES!!!", "RETRYINTVL!!!", "WINSPLTYP!!!", "PRTDIALG",
                                 "CANBTTN",       "METAOUT",       "METADC",       "DENAME!!!",
                                 "GLYPCTLLIB!!!", "GLYPCTLPROC!!!", "PRTDRV"};

const std::string& folder() {
  static const std::string path = [] {
    const std::string made = testing_support::new_temp_folder("job-settings-fuzz");
    setenv("ZELDTMP", made.c_str(), 1);
    // A local printer the session opens on, its jobs in the folder.
    std::ofstream(made + "/printers") << "Default Office local-printer=yes\n";
    setenv("COBPLAT_PRINTERS", (made + "/printers").c_str(), 1);
    setenv("COBPLAT_SPOOL_FOLDER", made.c_str(), 1);
    testing_support::keep_code_libraries_loaded();
    return made;
  }();
  return path;
}

bool terminated(const char* text, size_t size) { return strnlen(text, size) < size; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = folder() + "/printer.ini";
  {
    std::ofstream out(file, std::ios::binary);
    size_t at = 0;
    for (const char* keyword : kKeywords) {
      if (at > size) break;
      const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data + at, '\n', size - at));
      const size_t length = end != nullptr ? static_cast<size_t>(end - (data + at)) : size - at;
      out << keyword << ' ';
      out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
      out << '\n';
      at += length + 1;
    }
  }
  auto openblk = std::make_unique<forms::ZelpOpenBlk>();
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  const intptr_t handle = ZelpOpenLib(openblk.get(), ctl.get(), file.c_str(), nullptr, nullptr, 0);
  if (handle == -1) return 0;
  const formengine::Ditbl* ditbl = reinterpret_cast<formengine::Zelct*>(handle)->ditbl;
  const formengine::DeviceState& device = ditbl->device;
  const formengine::PrinterSettings& settings = ditbl->printer;
  if (device.call_retries > 1000 || device.open_retries > 1000) std::abort();
  if (device.call_interval < 1 || device.call_interval > 100 || device.open_interval < 1 || device.open_interval > 100)
    std::abort();
  if (settings.draw_mode != 1 && settings.draw_mode != 2) std::abort();
  if (!terminated(settings.spool_type, sizeof settings.spool_type) ||
      !terminated(settings.document_name, sizeof settings.document_name) ||
      !terminated(settings.glyph_library, sizeof settings.glyph_library) ||
      !terminated(settings.glyph_entry, sizeof settings.glyph_entry) ||
      !terminated(settings.info_printer, sizeof settings.info_printer))
    std::abort();
  ZelpCloseLib(handle, ctl.get());
  return 0;
}
