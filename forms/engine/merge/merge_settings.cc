// The merge settings of a printer job from its printer information.
#include "forms/engine/merge/merge_settings.h"

#include <cstring>

#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

// Must stay the same bit as the constant of this name in merge_pattern.cc, which reads the flag.
constexpr uint8_t kFormByPaperSetting = 0x01;

// The results are the cases take_form switches on; 0 stands for a type that does not merge.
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
  // An unknown type leaves the job unmerged even when CMPCTPRT is "Y".
  if (setting == 0) return;
  MergeState& merge = ditbl->merge;
  merge.mode |= 1;
  merge.paper_setting = setting;
  // A form record that already has a flag keeps its own way of merging.
  if (ditbl->merge_form.flag == 0) ditbl->merge_form.flag = kFormByPaperSetting;
}

void take_page_merge_form(Ditbl* ditbl) {
  const PageSettings& page = ditbl->device.page;
  MergeForm& form = ditbl->merge_form;
  form.landscape = page.print_format == 2;
  form.paper = page.paper_size;
  // Zeroed for other paper codes, so that no size of an earlier page remains.
  form.own_width = page.paper_size == 255 ? static_cast<int32_t>(page.page_width) : 0;
  form.own_length = page.paper_size == 255 ? static_cast<int32_t>(page.page_length) : 0;
  // A reduction of 70 is kept as 70, while 0 and 100 both become 0, meaning no scale.
  form.scale_percent = page.reduction > 0 && page.reduction < 100 ? page.reduction : 0;
}

}  // namespace formengine
