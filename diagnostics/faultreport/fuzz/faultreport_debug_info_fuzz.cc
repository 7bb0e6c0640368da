// Debug information files found through the failed process's folders and
// read by the report program's reader; every program of every unit that
// comes back has the source lines of each of its code ranges written, and
// the return item of each nested program placed. The
// reader must end every damaged file with a notice, never with an
// internal error or a read outside its areas.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "diagnostics/faultreport/debuginfo/debug_modules.h"
#include "diagnostics/faultreport/debuginfo/engine_session.h"
#include "diagnostics/faultreport/debuginfo/item_address.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/stack/source_position.h"
#include "testing/temp_dir.h"

namespace {

namespace de = debugengine;

std::string fuzz_folder() {
  static std::string folder = [] {
    std::string name = testing_support::new_temp_folder("faultreport_dbi_fuzz");
    if (name.empty()) std::abort();
    return name;
  }();
  return folder;
}

void write_ranges(de::prg_node* root) {
  const faultreport::DebugModule module{"libfuzz.so", "/fuzz/", 1, {}};
  for (de::prg_node* node = de::prg_walk_next(root, nullptr); node != nullptr; node = de::prg_walk_next(root, node)) {
    // A nested program's return item and its place in a frame (no process
    // is attached: what would be read is not there).
    if (const uint8_t* item = faultreport::rec_own_name_record(node)) {
      uint64_t address = 0;
      faultreport::rpt_dbi_item_address(node, module, item, 0x7FFF0000, address);
    }
    for (int32_t i = 0; i < node->range_count; ++i) {
      const de::prg_range& range = node->ranges[i];
      if (range.kind != 0) {
        faultreport::write_program_lines(faultreport::build_code_position(node, static_cast<uint16_t>(range.kind)));
        continue;
      }
      de::stmt_pos statement{};
      if (faultreport::statement_at_offset(node, range.section, range.first_offset, statement) != 0) continue;
      auto* holder = statement.program != nullptr ? static_cast<de::prg_node*>(statement.program) : node;
      faultreport::write_program_lines(faultreport::build_source_position(holder, statement));
      de::svc_free_position(&statement);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzz_folder();
  FILE* file = std::fopen((folder + "/FUZZ.qdi").c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  faultreport::ReportState state;
  state.debug_info_folders = {folder};
  faultreport::set_report_state(&state);
  try {
    faultreport::open_report();
    for (de::prg_node* root : faultreport::rpt_dbi_load("", "C:\\obj\\FUZZ.OBJ")) {
      // What the position writers meet when they interpret the unit: an
      // internal error there is their 0x40000115 notice.
      de::dbi_reader_session& session = faultreport::engine_session();
      if (!session.run([&] { write_ranges(root); }) && session.status() != -1) std::abort();
      faultreport::run_engine([&] { de::dbi_free_unit(root); });
    }
  } catch (const faultreport::FatalRunEnd&) {
    std::abort();  // the reader ended the run: an internal error or no memory
  }
  faultreport::close_report();
  faultreport::release_debug_info();
  faultreport::set_report_state(nullptr);
  return 0;
}
