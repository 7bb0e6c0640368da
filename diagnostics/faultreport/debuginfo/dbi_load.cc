// Reading one debug information file for the report: the report's own
// search, then the engine's reader on the opened file, without the scope
// chain and without a second attempt.
#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/file_names.h"
#include "diagnostics/faultreport/debuginfo/debug_modules.h"
#include "diagnostics/faultreport/debuginfo/engine_session.h"
#include "diagnostics/faultreport/debuginfo/file_search.h"
#include "diagnostics/faultreport/debuginfo/report_notices.h"

namespace faultreport {

namespace de = debugengine;

std::vector<de::prg_node*> rpt_dbi_load(const std::string& module_folder, const std::string& object_name) {
  std::vector<de::prg_node*> units;
  const std::string file_name = run_engine([&] { return de::dbi_file_name(object_name.c_str()); });
  int32_t handle = rpt_dbi_open(file_name, module_folder);
  if (handle == kNoFile) return units;
  de::prg_node* chain = nullptr;
  de::dbi_file_outcome outcome =
      run_engine([&] { return de::dbi_read_object_file(handle, file_name, object_name.c_str(), &chain, false); });
  if (outcome == de::dbi_file_outcome::damaged) append_file_notice(kMsgDbiReadFailed, file_name);
  for (de::prg_node* root = chain; root != nullptr; root = root->next) units.push_back(root);
  for (de::prg_node* root : units) root->next = nullptr;
  return units;
}

}  // namespace faultreport
