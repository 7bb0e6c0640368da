// One line write from arbitrary bytes on a PDF session opened for line
// writes: bytes 0 to 3 are the carriage control, byte 4 picks the record
// length the control record gives (the buffer's, one less, none, or 1);
// the rest is the line (its 16-bit length, then command stream records) in
// a buffer of exactly its length, at least the two bytes of the length.
// Every write must leave a status and read nothing past the line.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "forms/engine/session/session_block.h"
#include "forms/engine/session/session_entries.h"

namespace {

constexpr size_t kHeader = 5;
constexpr int kWritesPerSession = 128;

const std::string& info_file() {
  static const std::string path = [] {
    char pattern[] = "/tmp/line-write-fuzz-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    setenv("ZELDTMP", folder.c_str(), 1);
    setenv("COBPLAT_PRINT_RETRY_WAIT", "0", 1);
    // The libraries a PDF session loads stay loaded for the process, so
    // that their coverage counters stay mapped.
    const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const char* library : {"libpdfstartup.so", "libpdfdrawing.so", "libformiconv.so", "libcodeconv1.so",
                                "libcodeconv2.so", "libcharwidths.so"})
      if (dlopen((bin / library).c_str(), RTLD_NOW) == nullptr) std::abort();
    std::ofstream(folder + "/stream.env") << "";
    const std::string file = folder + "/printer.ini";
    std::ofstream(file) << "STREAM PDF\nSTREAMENV " << folder << "/stream.env\nSTREAMFILE " << folder
                        << "/out.pdf\nPRTLPI 6\n";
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

Session& session() {
  static Session s;
  if (s.handle != -1 && s.writes < kWritesPerSession) return s;
  if (s.handle != -1) ZelpCloseLib(s.handle, &s.ctl);
  s = Session{};
  const uint32_t options = formengine::kOptionPageControl;
  std::memcpy(forms::open_field(s.openblk, 4), &options, 4);
  s.handle = ZelpOpenLib(&s.openblk, &s.ctl, info_file().c_str(), nullptr, nullptr, 0);
  if (s.handle == -1) std::abort();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  Session& s = session();
  ++s.writes;
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  std::memcpy(forms::control_field(*ctl, 0), "  ", 2);
  std::memcpy(forms::control_field(*ctl, 18), data, 4);
  const size_t length = size - kHeader < 2 ? 2 : size - kHeader;
  auto line = std::make_unique<uint8_t[]>(length);
  std::memset(line.get(), 0, length);
  std::memcpy(line.get(), data + kHeader, size - kHeader);
  const uint32_t given[] = {static_cast<uint32_t>(length), static_cast<uint32_t>(length - 1), 0, 1};
  std::memcpy(forms::control_field(*ctl, 92), &given[data[4] % 4], 4);
  ZelpLWriteLib(s.handle, ctl.get(), line.get());
  const uint8_t* status = forms::control_field(*ctl, 80);
  if (status[0] == 0 || status[1] == 0) std::abort();
  return 0;
}
