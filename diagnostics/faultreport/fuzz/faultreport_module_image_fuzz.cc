// Module image files as the report program registers them: damaged
// headers, section and symbol tables or strings past the end, huge counts.
// Each input is registered twice at one base (the second fills the record
// again) and every boundary of what was kept is described; a damaged image
// gives a record without symbols or a dropped module, never a fault.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/modules/module_image.h"

namespace {

constexpr uint64_t kBase = 0x7e0000000000;

void describe_around(const faultreport::ModuleList& modules) {
  for (const faultreport::ModuleRecord& module : modules) {
    for (const faultreport::SectionEntry& section : module.sections) {
      for (uint64_t address : {section.start, section.end, section.start + (section.end - section.start) / 2}) {
        faultreport::AddressDescriptor where;
        where.address = address;
        faultreport::describe_address(modules, where);
      }
      for (const faultreport::SectionSymbol& symbol : section.symbols) {
        faultreport::AddressDescriptor where;
        where.address = symbol.start + symbol.size;
        faultreport::describe_address(modules, where);
      }
    }
    std::vector<std::string> names;
    faultreport::module_object_names(modules, module.folder, module.name, names);
    faultreport::module_program_names(modules, module.folder, module.name, names);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  faultreport::ModuleList modules;
  for (int round = 0; round < 2; ++round)
    faultreport::register_module_bytes(modules, "fuzzed.so", "/fuzz/", data, size, kBase);
  describe_around(modules);
  faultreport::remove_module(modules, kBase);
  return 0;
}
