// Open blocks, control records and handles from arbitrary bytes: byte 0
// picks the handle (the open session, a wild address, a closed session's,
// -1 or null) and byte 1 the entry; then come the open block's 256 stored
// bytes and the control record's 256. Every call with a control record
// must leave a status in it, and nothing may be read past the records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "forms/engine/session/session_entries.h"
#include "testing/libraries_kept_loaded.h"
#include "testing/temp_dir.h"

namespace {

constexpr size_t kHeader = 2;
constexpr size_t kRecords = forms::kStoredOpenBlockSize + forms::kStoredControlRecordSize;

const std::string& info_file() {
  static const std::string path = [] {
    const std::string made = testing_support::new_temp_folder("session-fuzz");
    const char* folder = made.c_str();
    setenv("ZELDTMP", folder, 1);
    setenv("COBPLAT_PRINT_RETRY_WAIT", "0", 1);
    // The sessions print on a local printer, their jobs in the folder.
    std::ofstream(std::string(folder) + "/printers") << "Default Office local-printer=yes\n";
    setenv("COBPLAT_PRINTERS", (std::string(folder) + "/printers").c_str(), 1);
    setenv("COBPLAT_SPOOL_FOLDER", folder, 1);
    testing_support::keep_code_libraries_loaded();
    const std::string file = std::string(folder) + "/printer.ini";
    std::ofstream(file) << "MEDCNT 2\n";
    return file;
  }();
  return path;
}

intptr_t closed_handle() {
  static const intptr_t handle = [] {
    auto openblk = std::make_unique<forms::ZelpOpenBlk>();
    auto ctl = std::make_unique<forms::ZelpCtlRec>();
    const intptr_t session = ZelpOpenLib(openblk.get(), ctl.get(), info_file().c_str(), nullptr, nullptr, 0);
    if (session != -1) ZelpCloseLib(session, ctl.get());
    return session;
  }();
  return handle;
}

void check_status(const forms::ZelpCtlRec& record) {
  const uint8_t* status = forms::control_field(const_cast<forms::ZelpCtlRec&>(record), 80);
  if (status[0] == 0 || status[1] == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader + kRecords) return 0;
  const std::string& file = info_file();
  const intptr_t closed = closed_handle();
  auto openblk = std::make_unique<forms::ZelpOpenBlk>();
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  auto fresh = std::make_unique<forms::ZelpCtlRec>();
  forms::from_stored(data + kHeader, *openblk);
  forms::from_stored(data + kHeader + forms::kStoredOpenBlockSize, *ctl);
  std::memset(openblk->head + 1, 0, 1);  // no in-memory table: there is none to pass
  const intptr_t session = ZelpOpenLib(openblk.get(), fresh.get(), file.c_str(), nullptr, nullptr, data[1] & 1);
  check_status(*fresh);
  char wild[512] = {};
  const intptr_t handles[] = {session, reinterpret_cast<intptr_t>(wild), closed, -1, 0};
  const intptr_t handle = handles[data[0] % 5];
  auto buffer = std::make_unique<uint8_t[]>(forms::kStoredPageBlockSize + 8);
  std::memcpy(buffer.get(), data + kHeader + 8, forms::kStoredPageBlockSize + 8);
  switch ((data[1] >> 1) % 7) {
    case 0: ZelpReadLib(handle, ctl.get(), buffer.get()); break;
    case 1: ZelpWriteLib(handle, ctl.get(), buffer.get()); break;
    case 2: ZelpPgctlLib(handle, ctl.get(), buffer.get()); break;
    case 3: ZelpChgovlLib(handle, ctl.get(), buffer.get()); break;
    case 4: ZelpLWriteLib(handle, ctl.get(), buffer.get()); break;
    case 5: ZelpCancelLib(handle, ctl.get()); break;
    default: ZelpHwndLib(handle, wild); break;
  }
  if ((data[1] >> 1) % 7 != 6) check_status(*ctl);
  if (session != -1) {
    ZelpCloseLib(session, fresh.get());
    check_status(*fresh);
  }
  return 0;
}
