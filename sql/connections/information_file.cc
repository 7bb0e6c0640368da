#include "sql/connections/information_file.h"

#include <vector>

namespace embsql {
namespace {

constexpr int32_t kValueUnits = 1024;
constexpr int32_t kOptionUnits = 1024;
constexpr int32_t kNoSection = -2;
constexpr int32_t kNoFile = -3;
constexpr int32_t kNoKey = -4;

}  // namespace

InformationFile::InformationFile(PCB* pcb) : pcb_(pcb) {
  static constexpr char16_t kOption[] = u"@ODBC_Inf";
  std::vector<char16_t> value(kOptionUnits, u'\0');
  int32_t units = pcb->vector.QTR1AENW == nullptr
                      ? -1
                      : pcb->vector.QTR1AENW(pcb, OPTION_GET, kOption, value.data(),
                                             static_cast<int32_t>((sizeof kOption) - sizeof(char16_t)),
                                             kOptionUnits * 2, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  if (units <= 0 || units >= kOptionUnits) end_run(pcb, kSettingMessage, kInfSetting);
  path_.assign(value.data(), static_cast<size_t>(units));
  while (!path_.empty() && (path_.back() == u' ' || path_.back() == u'\0')) path_.pop_back();
  if (path_.empty()) end_run(pcb, kSettingMessage, kInfSetting);
}

InformationFile::~InformationFile() = default;

InfValue InformationFile::read(std::u16string_view section, std::u16string_view key) const {
  std::u16string section_text(section), key_text(key);
  std::vector<char16_t> buffer(kValueUnits, u'\0');
  int32_t units = pcb_->vector.QTR1GPPW(pcb_, section_text.c_str(), key_text.c_str(), buffer.data(),
                                        kValueUnits * 2, path_.c_str(),
                                        PROFILE_KEY_ANY_CASE | PROFILE_SECTION_ANY_CASE);
  InfValue value;
  if (units >= 0 && units < kValueUnits) {
    value.status = InfStatus::kValue;
    value.text.assign(buffer.data(), static_cast<size_t>(units));
  } else if (units == kNoSection) {
    value.status = InfStatus::kNoSection;
  } else if (units == kNoFile) {
    value.status = InfStatus::kNoFile;
  } else if (units == kNoKey) {
    value.status = InfStatus::kNoKey;
  } else {
    value.status = InfStatus::kBad;
  }
  return value;
}

std::u16string InformationFile::optional_value(std::u16string_view section, std::u16string_view key) const {
  InfValue value = read(section, key);
  return value.status == InfStatus::kValue ? value.text : std::u16string();
}

void InformationFile::require_readable(const InfValue& value, bool server_section) const {
  if (value.status == InfStatus::kNoFile) end_run(pcb_, kSettingMessage, kInfSetting);
  if (server_section && value.status == InfStatus::kNoSection) end_run(pcb_, kSettingMessage, kServerSetting);
}

InfValue InformationFile::server_or_default(std::u16string_view server, std::u16string_view key) const {
  InfValue value = read(server, key);
  require_readable(value, true);
  if (value.status == InfStatus::kNoKey) {
    value = read(kDefaultSection, key);
    require_readable(value, false);
  }
  return value;
}

}  // namespace embsql
