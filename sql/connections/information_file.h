// The ODBC information file named by the runtime option "@ODBC_Inf": a
// text profile whose section and key names compare without regard to case,
// read through the runtime's profile service in UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sql/runtime/services.h"

namespace embsql {

// Setting names of message 371.
inline constexpr const char* kInfSetting = "@ODBC_Inf";
inline constexpr const char* kServerSetting = "@SQL_SERVER";
inline constexpr const char* kDataSourceSetting = "@SQL_DATASRC";
inline constexpr const char* kPasswordSetting = "@SQL_PASSWORD";

inline constexpr std::u16string_view kDefaultSection = u"SQL_DEFAULT_INF";

enum class InfStatus { kValue, kNoKey, kNoSection, kNoFile, kBad };

struct InfValue {
  InfStatus status = InfStatus::kNoKey;
  std::u16string text;                  // kValue: the value, possibly empty
  bool present() const { return status == InfStatus::kValue && !text.empty(); }
};

class InformationFile {
 public:
  // The file the option names; message 371 "@ODBC_Inf" when it names none.
  explicit InformationFile(PCB* pcb);
  ~InformationFile();

  // One value; values longer than 1,023 characters are kBad.
  InfValue read(std::u16string_view section, std::u16string_view key) const;
  // A value whose absence or fault is only "not set".
  std::u16string optional_value(std::u16string_view section, std::u16string_view key) const;
  // A value of the server's section or, when the key is missing there, of
  // "SQL_DEFAULT_INF": message 371 "@SQL_SERVER" without a server section,
  // "@ODBC_Inf" without a file.
  InfValue server_or_default(std::u16string_view server, std::u16string_view key) const;
  // Ends the run with message 371 for a missing file or server section.
  void require_readable(const InfValue& value, bool server_section) const;

 private:
  PCB* pcb_;
  std::u16string path_;
};

}  // namespace embsql
