// Conversion data for the template output: WBSUB_CGI_SET_CNV registers a
// pair and refuses a registered name; WBSUB_CGI_SET_CNV2 and
// WBSUB_CGI_DEL_CNV run the set-or-delete engine WBSUB_CGI_A018, which
// replaces or removes the pair of a name; WBSUB_CGI_CNV_INIT empties the
// table. Names and values marked with the other code set are converted
// first. A call that cannot finish puts the table back as it found it.

#include <cstring>
#include <string>
#include <string_view>

#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/code_set_steps.h"
#include "web/oldcgi/conversion_table.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/program_frame.h"

namespace oldcgi {
namespace {

constexpr int32_t kMostPlainName = sizeof WBSUB_CGI_WORK_AREA::CGI_CNV_NAME;

// The numbers one entry raises: WBSUB_CGI_SET_CNV has its own.
struct Statuses {
  int16_t no_name, name_length_zero, table_full;
};
constexpr Statuses kSetStatuses{kNoCnvName, kCnvNameLengthZero, kCnvTableFull};
constexpr Statuses kEngineStatuses{kEngineNoName, kEngineNameLengthZero, kEngineTableFull};

// One call's view of the table, with the copy it is put back from.
class TableCall {
 public:
  TableCall(WBSUB_CGI_WORK_AREA* work, std::string_view module) : work_(work), module_(module) {
    area_ = internal_of(work);
    std::memcpy(saved_, area_->CNV_TABLE, sizeof saved_);
    saved_length_ = area_->CNV_TABLE_LENGTH;
  }
  ConversionTable table() const { return {area_->CNV_TABLE, area_->CNV_TABLE_LENGTH}; }
  void store(const ConversionTable& table) { area_->CNV_TABLE_LENGTH = table.used; }
  void put_back() {
    std::memcpy(area_->CNV_TABLE, saved_, sizeof saved_);
    area_->CNV_TABLE_LENGTH = saved_length_;
  }
  bool converted() const {
    char code = work_->CGI_CNV_CODE_SET;
    return code != '\0' && code != area_->CGI_CODE_SET;
  }
  // A field in the form the table keeps: as it stands (cut to `plain_room`
  // bytes for the name), or converted into the other code set; a failed
  // conversion keeps it as it stands.
  std::string form(const char* field, size_t width, int32_t length) {
    if (converted()) {
      char to = area_->CGI_CODE_SET == '2' ? '3' : '2';
      char from = area_->CGI_CODE_SET == '2' ? '2' : '3';
      if (auto result = convert(work_, from, to, field, width, length, module_)) return std::string(*result);
    }
    size_t n = static_cast<size_t>(length) < width ? static_cast<size_t>(length) : width;
    return std::string(field, n);
  }
  WBSUB_CGI_INTERNAL_AREA* area() const { return area_; }

 private:
  WBSUB_CGI_WORK_AREA* work_;
  std::string_view module_;
  WBSUB_CGI_INTERNAL_AREA* area_;
  char saved_[kConversionTableSize];
  int16_t saved_length_;
};

// The length of the pair's name, or 0 after the message that ends the call.
int32_t name_length(WBSUB_CGI_WORK_AREA* work, std::string_view module, const Statuses& statuses) {
  if (all_bytes(work->CGI_CNV_NAME, '\0') || all_bytes(work->CGI_CNV_NAME, ' ')) {
    trace(work, "CGI-CNV-NAME NOT SET");
    raise(work, statuses.no_name);
    return 0;
  }
  int32_t length = work->CGI_CNV_NAME_LENGTH;
  if (length <= 0) {
    length = trimmed_length(work, work->CGI_CNV_NAME, sizeof work->CGI_CNV_NAME, module);
    if (length == 0) raise(work, statuses.name_length_zero);
  }
  return length;
}

// The pair's name as the table keeps it.
std::string pair_name(TableCall& call, WBSUB_CGI_WORK_AREA* work, int32_t length) {
  if (!call.converted() && length > kMostPlainName) length = kMostPlainName;
  return call.form(work->CGI_CNV_NAME, sizeof work->CGI_CNV_NAME, length);
}

// Appends the name entry and then the value entry of CGI-CNV-DATA. False
// when the table would overflow.
bool append_pair(TableCall& call, ConversionTable& table, WBSUB_CGI_WORK_AREA* work, const std::string& name,
                 std::string_view module) {
  if (!table.append(name, static_cast<int32_t>(name.size()))) return false;
  int32_t length = work->CGI_CNV_DATA_LENGTH;
  if (length <= 0) length = trimmed_length(work, work->CGI_CNV_DATA, sizeof work->CGI_CNV_DATA, module);
  if (call.converted()) {
    std::string value = call.form(work->CGI_CNV_DATA, sizeof work->CGI_CNV_DATA, length);
    return table.append(value, static_cast<int32_t>(value.size()));
  }
  // A length past the field stores the field and spaces for the rest.
  return table.append(std::string_view(work->CGI_CNV_DATA, sizeof work->CGI_CNV_DATA), length);
}

void table_full(TableCall& call, WBSUB_CGI_WORK_AREA* work, int16_t status) {
  call.put_back();
  trace(work, "END");
  raise(work, status);
}

int32_t set_pair(WBSUB_CGI_WORK_AREA* work) {
  constexpr std::string_view kModule = "CGISETCNV";
  int32_t length = name_length(work, kModule, kSetStatuses);
  if (length == 0) return 0;
  TableCall call(work, kModule);
  std::string name = pair_name(call, work, length);
  ConversionTable table = call.table();
  if (table.find(name) >= 0) {
    raise(work, kCnvNameRegistered);
    return 0;
  }
  bool appended = append_pair(call, table, work, name, kModule);
  call.store(table);
  if (!appended) {
    table_full(call, work, kCnvTableFull);
    return 0;
  }
  trace(work, "END");
  return 0;
}

int32_t set_or_delete(WBSUB_CGI_WORK_AREA* work) {
  constexpr std::string_view kModule = "CGIA018";
  int32_t length = name_length(work, kModule, kEngineStatuses);
  if (length == 0) return 0;
  TableCall call(work, kModule);
  bool deleting = call.area()->CNV_DELETE_FLAG == '1';
  std::string name = pair_name(call, work, length);
  ConversionTable table = call.table();
  int32_t at = table.find(name);
  if (at >= 0) table.remove(at);
  call.store(table);
  if (deleting) {
    if (at < 0) raise(work, kNotRegisteredForDelete);
  } else if (at >= 0 || work->CGI_CNV_MODE == '\0') {
    bool appended = append_pair(call, table, work, name, kModule);
    call.store(table);
    if (!appended) {
      table_full(call, work, kEngineTableFull);
      return 0;
    }
  } else if (work->CGI_CNV_MODE == '1') {
    raise(work, kNotRegisteredForReplace);
  }
  trace(work, "END");
  return 0;
}

}  // namespace
}  // namespace oldcgi

int32_t WBSUB_CGI_SET_CNV(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_SET_CNV");
  return as_program(unit, [&](object_units::UnitContext&) { return enter_request(work, "CGISETCNV") ? set_pair(work) : 0; });
}

int32_t WBSUB_CGI_A018(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_A018");
  return as_program(unit, [&](object_units::UnitContext&) { return enter_request(work, "CGIA018") ? set_or_delete(work) : 0; });
}

int32_t WBSUB_CGI_SET_CNV2(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_SET_CNV2");
  return as_program(unit, [&](object_units::UnitContext&) {
    return enter_request(work, "CGI_SET_CNV2", "start") ? WBSUB_CGI_A018(work) : 0;
  });
}

int32_t WBSUB_CGI_DEL_CNV(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_DEL_CNV");
  return as_program(unit, [&](object_units::UnitContext&) {
    if (!enter_request(work, "CGI_DEL_CNV", "start")) return 0;
    WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
    area->CNV_DELETE_FLAG = '1';
    int32_t result = WBSUB_CGI_A018(work);
    area->CNV_DELETE_FLAG = '\0';
    return result;
  });
}

int32_t WBSUB_CGI_CNV_INIT(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_CNV_INIT");
  return as_program(unit, [&](object_units::UnitContext&) {
    if (!enter_request(work, "CGICNVINIT")) return 0;
    WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
    fill_spaces(area->CNV_TABLE);
    area->CNV_TABLE_LENGTH = 0;
    trace(work, "START");
    return 0;
  });
}
