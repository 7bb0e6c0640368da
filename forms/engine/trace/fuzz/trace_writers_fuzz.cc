// Trace-writer inputs from arbitrary bytes: byte 0 picks the writer, bytes
// 1-4 the session's record length, then come the control record's 256
// stored bytes and the record area (its length is what remains). The
// area is copied into a buffer of exactly that size, so that the
// sanitizer sees any read past it; record lengths beyond the area are cut
// to it, as a caller's record length always describes its own area.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/trace/trace_writers.h"
#include "testing/libraries_kept_loaded.h"
#include "testing/temp_dir.h"

namespace {

constexpr size_t kHeader = 5;

formengine::Zelct* traced_session() {
  static formengine::Zelct* session = [] {
    const std::string made = testing_support::new_temp_folder("trace-fuzz");
    const char* folder = made.c_str();
    setenv("ZELDTMP", folder, 1);
    // The session prints on a local printer, its jobs in the folder.
    std::ofstream(std::string(folder) + "/printers") << "Default Office local-printer=yes\n";
    setenv("COBPLAT_PRINTERS", (std::string(folder) + "/printers").c_str(), 1);
    setenv("COBPLAT_SPOOL_FOLDER", folder, 1);
    testing_support::keep_code_libraries_loaded();
    const std::string file = std::string(folder) + "/printer.ini";
    std::ofstream(file) << "MEDCNT 2\n";
    static forms::ZelpOpenBlk openblk{};
    static forms::ZelpCtlRec ctl{};
    const intptr_t handle = ZelpOpenLib(&openblk, &ctl, file.c_str(), nullptr, nullptr, 0);
    if (handle == -1) std::abort();
    auto* opened = reinterpret_cast<formengine::Zelct*>(handle);
    opened->log->flags |= formengine::kLogTraceFile;
    return opened;
  }();
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader + forms::kStoredControlRecordSize) return 0;
  formengine::Zelct* session = traced_session();
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  forms::from_stored(data + kHeader, *ctl);
  const uint8_t* rest = data + kHeader + forms::kStoredControlRecordSize;
  const size_t area_size = size - kHeader - forms::kStoredControlRecordSize;
  std::vector<uint8_t> area(rest, rest + area_size);
  uint32_t length = 0;
  std::memcpy(&length, data + 1, 4);
  session->record_length = static_cast<uint32_t>(std::min<size_t>(length, area_size));
  uint8_t* at = area.empty() ? nullptr : area.data();
  // Addresses inside the areas are not the fuzzer's: the external-memory
  // address slot stays null, and a checkpoint area is all null addresses.
  if (area_size >= 16) std::memset(at + 8, 0, 8);
  std::vector<uint8_t> checkpoint(std::max<size_t>(64, area_size), 0);
  const bool is_checkpoint = std::memcmp(forms::control_field(*ctl, 18), "CHKP", 4) == 0;
  switch (data[0] % 7) {
    case 0: ZqLogTrc_CtlWrite(session, ctl.get(), area_size >= 16 ? at : nullptr); break;
    case 1: ZqLogTrc_Write(session, ctl.get(), nullptr); break;
    case 2:
      if (area_size >= 2) {
        int16_t line = 0;
        std::memcpy(&line, at, 2);
        if (line >= 0 && static_cast<size_t>(line) + 2 <= area_size) ZqLogTrc_LWrite(session, ctl.get(), at);
      }
      break;
    case 3: ZqLogTrc_Read(session, ctl.get(), at); break;
    case 4: ZqLogTrc_Hwnd(session); break;
    case 5: ZqLogTrc_CtlWrite(session, nullptr, at); break;
    default: ZqLogTrc_Write(session, ctl.get(), is_checkpoint ? checkpoint.data() : at); break;
  }
  return 0;
}
