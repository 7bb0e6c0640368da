// A CGI program of the older interface that answers with a template: it
// looks up the Japanese field name given in Shift-JIS and in EUC, and the
// field x, registers each value found and the status of its search, and
// sends the template page with them.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "testing/compiled_program.h"
#include "web/oldcgi/oldcgi.h"

namespace {

// The value of the first parameter named `name`, and CGI-STATUS after the
// search in four digits.
std::pair<std::string, std::string> search(WBSUB_CGI_WORK_AREA* work, const std::string& name) {
  std::memset(work->CGI_NAME, ' ', sizeof work->CGI_NAME);
  std::memcpy(work->CGI_NAME, name.data(), name.size());
  work->CGI_NAME_LENGTH = static_cast<int16_t>(name.size());
  work->ZERIR_CGI_NUMBER = 1;
  work->CGI_STATUS = 0;
  WBSUB_CGI_NAME(work);
  char status[8];
  std::snprintf(status, sizeof status, "%04d", work->CGI_STATUS);
  size_t length = work->CGI_VALUE_LENGTH > 0 ? static_cast<size_t>(work->CGI_VALUE_LENGTH) : 0;
  return {std::string(work->CGI_VALUE, length), status};
}

void register_pair(WBSUB_CGI_WORK_AREA* work, const std::string& name, const std::string& value) {
  std::memset(work->CGI_CNV_NAME, ' ', sizeof work->CGI_CNV_NAME);
  std::memcpy(work->CGI_CNV_NAME, name.data(), name.size());
  work->CGI_CNV_NAME_LENGTH = static_cast<int16_t>(name.size());
  std::memset(work->CGI_CNV_DATA, ' ', sizeof work->CGI_CNV_DATA);
  std::memcpy(work->CGI_CNV_DATA, value.data(), value.size());
  // A value found empty is registered with length 0 through the measure.
  work->CGI_CNV_DATA_LENGTH = static_cast<int16_t>(value.size());
  work->CGI_CNV_CODE_SET = '\0';
  WBSUB_CGI_SET_CNV(work);
}

}  // namespace

int main() {
  auto work = std::make_unique<WBSUB_CGI_WORK_AREA>();
  std::memset(work.get(), ' ', sizeof *work);
  work->CGI_INTERNAL_POINTER = nullptr;
  work->CGI_CONVERTER = CGI_CONVERTER_BINDING{};
  work->CGI_STATUS = 0;
  work->CGI_MESSAGE_MODE = '\0';
  std::memcpy(work->CGI_CONTENT_TYPE, "text/html", 9);
  testing_support::ProgramImage image("PAGECGI");
  testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
    WBSUB_CGI_INIT(work.get());
    if (work->CGI_INTERNAL_POINTER == nullptr) return 0;
    auto [sjis, sjis_status] = search(work.get(), "\x8E\x81\x96\xBC");
    auto [euc, euc_status] = search(work.get(), "\xBB\xE1\xCC\xBE");
    auto [x, x_status] = search(work.get(), "x");
    register_pair(work.get(), "SJIS", sjis);
    register_pair(work.get(), "SJIS-STATUS", sjis_status);
    register_pair(work.get(), "EUC", euc);
    register_pair(work.get(), "EUC-STATUS", euc_status);
    register_pair(work.get(), "X", x);
    std::memset(work->CGI_HTML_FILE_NAME, ' ', sizeof work->CGI_HTML_FILE_NAME);
    std::memcpy(work->CGI_HTML_FILE_NAME, OLDCGI_PAGE_TEMPLATE, std::strlen(OLDCGI_PAGE_TEMPLATE));
    WBSUB_CGI_PUT_HTML(work.get());
    WBSUB_CGI_FREE(work.get());
    return 0;
  });
  return 0;
}
