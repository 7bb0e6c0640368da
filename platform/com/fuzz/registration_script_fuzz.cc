// Damaged registration scripts of server libraries: the registrar runs each
// on a settings store of its own (a temporary folder for the machine's and
// the user's keys) and gives a result each time; a script that registered
// unregisters too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/com/registrar.h"
#include "testing/temp_dir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = testing_support::new_temp_folder("registration_script_fuzz");
  if (folder.empty()) std::abort();
  setenv("COBPLAT_REGISTRY_MACHINE", (folder + "/machine").c_str(), 1);
  setenv("COBPLAT_REGISTRY_USER", (folder + "/user").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace com = platform::com;
  std::string_view script(reinterpret_cast<const char*>(data), size);
  com::Registrar registrar;
  registrar.add_replacement("Module", "/usr/lib/server.so");
  com::Result registered = registrar.register_script(script);
  com::Result unregistered = registrar.unregister_script(script);
  if (!com::failed(registered) && com::failed(unregistered)) __builtin_trap();
  return 0;
}
