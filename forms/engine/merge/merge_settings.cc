// The merge settings of a printer job from its printer information.
#include "forms/engine/merge/merge_settings.h"

#include <cstring>

#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

constexpr uint8_t kFormByPaperSetting = 0x01;

uint8_t paper_setting(const char* type) {
  if (std::strcmp(type, "2E") == 0) return 1;
  if (std::strcmp(type, "4H") == 0) return 2;
  if (std::strcmp(type, "4V") == 0) return 3;
  return 0;
}

}  // namespace

void take_merge_settings(const Zelct* session, Ditbl* ditbl) {
  const PrintInfTbl* info = session->printer_info;
  if (info == nullptr) return;
  char value[16] = {};
  printerinfo_index::text(info, "CMPCTPRT", value, sizeof value);
  if (value[0] != 'Y') return;
  printerinfo_index::text(info, "CMPCTTYPE", value, sizeof value);
  const uint8_t setting = paper_setting(value);
  if (setting == 0) return;
  MergeState& merge = ditbl->merge;
  merge.mode |= 1;
  merge.paper_setting = setting;
  if (ditbl->merge_form.flag == 0) ditbl->merge_form.flag = kFormByPaperSetting;
}

}  // namespace formengine
