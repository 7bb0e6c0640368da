// A CGI program of the older interface that answers with a template: it
// looks up the Japanese field name given in Shift-JIS and in EUC, and the
// field x, registers each value found and the status of its search, and
// sends the template page with them.
#include <cstdio>
#include <cstring>
#include <string>

#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/tests/cgi_program.h"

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
  work->CGI_CNV_DATA_LENGTH = static_cast<int16_t>(value.size());
  work->CGI_CNV_CODE_SET = '\0';
  WBSUB_CGI_SET_CNV(work);
}

}  // namespace

int main() {
  return oldcgi_testing::run_cgi_program("PAGECGI", '\0', [](WBSUB_CGI_WORK_AREA* work) {
    auto [sjis, sjis_status] = search(work, "\x8E\x81\x96\xBC");
    auto [euc, euc_status] = search(work, "\xBB\xE1\xCC\xBE");
    auto [x, x_status] = search(work, "x");
    register_pair(work, "SJIS", sjis);
    register_pair(work, "SJIS-STATUS", sjis_status);
    register_pair(work, "EUC", euc);
    register_pair(work, "EUC-STATUS", euc_status);
    register_pair(work, "X", x);
    std::memset(work->CGI_HTML_FILE_NAME, ' ', sizeof work->CGI_HTML_FILE_NAME);
    std::memcpy(work->CGI_HTML_FILE_NAME, OLDCGI_PAGE_TEMPLATE, std::strlen(OLDCGI_PAGE_TEMPLATE));
    WBSUB_CGI_PUT_HTML(work);
  });
}
