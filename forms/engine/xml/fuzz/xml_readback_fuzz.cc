// XML data read back through an XML session: the input's first byte gives
// the record length, the second where the data splits into two memory
// areas; the first area opens the library session and is read to its end,
// the second repositions it and is read again. Every read fills a record
// area of exactly the record length and gives a status each time: records
// past the length, cut or not well-formed data and other roots never reach
// past the area.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/engine/session/session_entries.h"
#include "testing/temp_dir.h"

namespace {

std::string printer_info() {
  const std::string folder = testing_support::new_temp_folder("xml_readback");
  setenv("ZELDTMP", folder.c_str(), 1);
  // The library stays loaded for the process, so that its coverage
  // counters stay mapped when the session unloads it.
  const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  if (dlopen((bin / "libxmloutput.so").c_str(), RTLD_NOW) == nullptr) std::abort();
  const std::string file = folder + "/printer.ini";
  std::ofstream(file) << "STREAM XML\nSTREAMFILE " << folder << "/out.xml\n";
  return file;
}

void set_u32(forms::ZelpCtlRec& ctl, size_t offset, uint32_t value) {
  std::memcpy(forms::control_field(ctl, offset), &value, 4);
}

std::string status(forms::ZelpCtlRec& ctl) {
  return std::string(reinterpret_cast<const char*>(forms::control_field(ctl, 80)), 2);
}

// XMEM with the area, then reads until one fails.
void read_area(intptr_t handle, forms::ZelpCtlRec& ctl, const std::vector<uint8_t>& data, uint32_t length) {
  forms::ZelpXmlMemory area{static_cast<uint32_t>(data.size()), data.data()};
  std::memcpy(forms::control_field(ctl, 0), "CT", 2);
  std::memcpy(forms::control_field(ctl, 18), "XMEM", 4);
  set_u32(ctl, 92, sizeof area);
  if (ZelpWriteLib(handle, &ctl, &area) != 0) {
    if (!data.empty() && status(ctl) == "00") std::abort();
    return;
  }
  std::memcpy(forms::control_field(ctl, 2), "CUSTOMER", 8);
  std::memcpy(forms::control_field(ctl, 10), "FORM1   ", 8);
  for (int reads = 0; reads < 64; ++reads) {
    std::vector<uint8_t> record(length);
    set_u32(ctl, 92, length);
    if (ZelpReadLib(handle, &ctl, record.data()) == 0) continue;
    if (status(ctl) == "00") std::abort();
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string info = printer_info();
  if (size < 2) return 0;
  const uint32_t length = 1 + data[0];
  const size_t split = 2 + (size > 2 ? data[1] % (size - 1) : 0);
  const std::vector<uint8_t> first(data + 2, data + (split < size ? split : size));
  const std::vector<uint8_t> second(data + (split < size ? split : size), data + size);
  forms::ZelpOpenBlk openblk{};
  forms::ZelpCtlRec ctl{};
  const intptr_t handle = ZelpOpenLib(&openblk, &ctl, info.c_str(), nullptr, nullptr, 0);
  if (handle == -1) std::abort();
  read_area(handle, ctl, first, length);
  read_area(handle, ctl, second, length);
  ZelpCloseLib(handle, &ctl);
  return 0;
}
