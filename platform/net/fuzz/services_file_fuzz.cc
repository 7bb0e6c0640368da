// libFuzzer target of the services file: each input is the file's text,
// looked up for names the system's services database does not know. A port
// found is one the file gives for that name and protocol.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/net/service_names.h"
#include "testing/temp_dir.h"

namespace {

// The file the setting names, removed when the fuzzer ends.
struct ServicesFile {
  std::string path = testing_support::temp_path("services_file_fuzz." + std::to_string(getpid()));
  ServicesFile() { setenv("COBPLAT_SERVICES_FILE", path.c_str(), 1); }
  ~ServicesFile() { unlink(path.c_str()); }
};

const std::string& services_file() {
  static const ServicesFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(services_file(), std::ios::binary | std::ios::trunc) << text;
  for (const char* protocol : {"tcp", "udp"}) {
    for (const char* name : {"cobci", "fuzzalias", "#", ""}) {
      uint32_t error = 0;
      auto port = platform::net::service_port(name, protocol, &error);
      if (port && (*port == 0 || text.find(std::to_string(*port) + "/" + protocol) == std::string::npos)) std::abort();
      if (!port && error == 0) std::abort();
    }
  }
  return 0;
}
