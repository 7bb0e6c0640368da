// A COBOL web program as a CGI server runs it, played through the runtime
// (so the library knows its code system), linked with libwebgateway.so.
// PATH_INFO chooses what it does:
//   /lookup     parameters named by the X-Lookup header ("name:count,...")
//   /multipart  every field and file the request carried
//   /info       the request facts whose types the X-Types header lists
//               (also under /secure/, where the server sets HTTPS on)
//   /auth       the authorization data (also /anonymous, unguarded)
//   /respond/C  the response of case C (see respond()).
//   /headers    the request headers the X-Names header lists ("name" or
//               "name:length", comma-separated)
//   /page       the template the parameter "tpl" names, every other
//               parameter registered as conversion data (escaped unless
//               its name begins with "raw") and "row" as repeat data
//   /upload     the file part "file" written to the file the field
//               "target" names, described, written again and deleted twice
//   /cookies    the count of the cookie "visits" (none: 0) answered and set
//               again one higher, with the path "/" and an expiry date
// Its own answers are text lines of its body; long lines are sent in
// pieces of at most 1,000 bytes, every logical line ending in "\n".
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/compiled_program.h"
#include "web/services/keyed_list.h"
#include "web/tests/cgi/parameter_dump.h"
#include "web/websub.h"

namespace {

using web_testing::hex_of;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void fill(char* field, size_t size, const std::string& text, char pad = ' ') {
  std::memset(field, pad, size);
  text.copy(field, size);
}

void put_text(WBSUB_WORK_AREA& work, const std::string& text) {
  for (size_t at = 0; at < text.size() || at == 0; at += 1000) {
    std::string piece = text.substr(at, 1000);
    fill(work.WBSUB_TEXT, sizeof work.WBSUB_TEXT, piece);
    work.WBSUB_TEXT_LENGTH = int32_t(piece.size());
    if (piece.empty()) work.WBSUB_TEXT_LENGTH = 0;
    WBSUB_PUT_TEXT(&work);
    if (text.empty()) break;
  }
}

int32_t head(WBSUB_WORK_AREA& work, const std::string& type, const std::string& status, const std::string& extra) {
  std::memset(work.WBSUB_CONTENT_TYPE, 0, sizeof work.WBSUB_CONTENT_TYPE);
  std::memset(work.WBSUB_STATUS_CODE, 0, sizeof work.WBSUB_STATUS_CODE);
  if (!type.empty()) fill(work.WBSUB_CONTENT_TYPE, sizeof work.WBSUB_CONTENT_TYPE, type);
  status.copy(work.WBSUB_STATUS_CODE, 3);
  fill(work.WBSUB_HTTP_HEADER, sizeof work.WBSUB_HTTP_HEADER, extra);
  work.WBSUB_HTTP_HEADER_LENGTH = 0;
  WBSUB_PUT_HEAD(&work);
  return work.WBSUB_RESULT;
}

std::string codes(WBSUB_WORK_AREA& work, int32_t result) {
  return std::to_string(result) + " " + std::to_string(work.WBSUB_RESULT);
}

// The result of WBSUB_INIT, also as a header for requests without body.
std::string init_codes;

void answer_head(WBSUB_WORK_AREA& work) { head(work, "text/plain", "", "X-Init: " + init_codes); }

// Calls `each` with every comma-separated item of `list` ("name" or
// "name:number"), its name and the place of its colon.
template <typename Each>
void for_each_item(const std::string& list, Each&& each) {
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(at, end - at);
    at = end + 1;
    size_t colon = item.find(':');
    each(item, item.substr(0, colon), colon);
  }
}

void lookup(WBSUB_WORK_AREA& work) {
  std::string out;
  for_each_item(env("HTTP_X_LOOKUP"), [&](const std::string& item, const std::string& name, size_t colon) {
    fill(work.WBSUB_SEARCH_DATA, sizeof work.WBSUB_SEARCH_DATA, name);
    work.WBSUB_SEARCH_LENGTH = int32_t(name.size());
    work.WBSUB_SEARCH_COUNT = std::atoi(item.c_str() + colon + 1);
    int32_t result = WBSUB_GET_VALUE_XX(&work);
    out += item + " " + codes(work, result) + " " + work.WBSUB_SEARCH_FLAG + " " +
           hex_of(std::string_view(work.GET_DATA, size_t(work.WBSUB_GET_LENGTH))) + "\n";
  });
  answer_head(work);
  put_text(work, out);
}

void multipart(WBSUB_WORK_AREA& work) {
  WBSUB_INTERNAL_AREA* area = work.WBSUB_WORK_ADDR;
  std::string out;
  for (WBSUB_KEYED_ENTRY* e = area->WBSUB_PARAMETERS ? area->WBSUB_PARAMETERS->first : nullptr; e; e = e->next) {
    out += web_testing::field_line({e->key, size_t(e->key_length)}, {e->value, size_t(e->value_length)});
  }
  WBSUB_KEYED_ENTRY* data = area->WBSUB_UPLOAD_DATA ? area->WBSUB_UPLOAD_DATA->first : nullptr;
  for (WBSUB_KEYED_ENTRY* e = area->WBSUB_UPLOAD_INFO ? area->WBSUB_UPLOAD_INFO->first : nullptr; e && data;
       e = e->next, data = data->next) {
    WBSUB_UPLOAD_RECORD record;
    std::memcpy(&record, e->value, sizeof record);
    out += web_testing::file_line({e->key, size_t(e->key_length)},
                                  {record.base_name, size_t(record.base_name_length)},
                                  {record.content_type, size_t(record.content_type_length)},
                                  {data->value, size_t(data->value_length)});
  }
  answer_head(work);
  put_text(work, out);
}

void info(WBSUB_WORK_AREA& work) {
  std::string out;
  for (char type : env("HTTP_X_TYPES")) {
    work.REQUEST_INFO_TYPE = type == '0' ? '\0' : type;
    int32_t result = WBSUB_GET_REQUEST_INFO(&work);
    out += std::string(1, type) + " " + codes(work, result) + " " +
           std::string(work.WBSUB_REQUEST_INFO, size_t(work.WBSUB_REQUEST_INFO_LENGTH)) + "\n";
  }
  answer_head(work);
  put_text(work, out);
}

void authorize(WBSUB_WORK_AREA& work) {
  int32_t result = WBSUB_GET_AUTHORIZE(&work);
  std::string out = codes(work, result) + " user=" +
                    std::string(work.WBSUB_AUTH_USER, size_t(work.WBSUB_AUTH_USER_LENGTH)) +
                    " password=" + std::to_string(work.WBSUB_AUTH_PASSWORD_LENGTH) + " address=" +
                    std::string(work.WBSUB_CLIENT_ADDR, size_t(work.WBSUB_CLIENT_ADDR_LENGTH)) + " type=" +
                    std::string(work.WBSUB_AUTH_TYPE, size_t(work.WBSUB_AUTH_TYPE_LENGTH)) + "\n";
  answer_head(work);
  put_text(work, out);
}

void headers(WBSUB_WORK_AREA& work) {
  std::string out;
  for_each_item(env("HTTP_X_NAMES"), [&](const std::string& item, const std::string& name, size_t colon) {
    fill(work.WBSUB_HEADER_NAME, sizeof work.WBSUB_HEADER_NAME, name);
    work.WBSUB_HEADER_NAME_LENGTH = colon == std::string::npos ? 0 : std::atoi(item.c_str() + colon + 1);
    int32_t result = WBSUB_RECEIVE_HEADER(&work);
    out += item + " " + codes(work, result) + " " + std::to_string(work.WBSUB_HEADER_VALUE_LENGTH) + " " +
           std::string(work.WBSUB_HEADER_VALUE, size_t(work.WBSUB_HEADER_VALUE_LENGTH)) + "\n";
  });
  answer_head(work);
  put_text(work, out);
}

void page(WBSUB_WORK_AREA& work) {
  WBSUB_INTERNAL_AREA* area = work.WBSUB_WORK_ADDR;
  std::string tpl;
  for (WBSUB_KEYED_ENTRY* e = area->WBSUB_PARAMETERS ? area->WBSUB_PARAMETERS->first : nullptr; e; e = e->next) {
    std::string name(e->key, size_t(e->key_length)), value(e->value, size_t(e->value_length));
    if (name == "tpl") {
      tpl = value;
      continue;
    }
    fill(work.WBSUB_CNV_NAME, sizeof work.WBSUB_CNV_NAME, name);
    fill(work.WBSUB_CNV_VALUE, sizeof work.WBSUB_CNV_VALUE, value);
    work.WBSUB_CNV_NAME_LENGTH = 0;
    work.WBSUB_CNV_VALUE_LENGTH = int16_t(value.size());
    work.WBSUB_CNV_MODE = '\0';
    work.WBSUB_CNV_ESCAPE = name.rfind("raw", 0) == 0 ? '0' : '1';
    if (name == "row") {
      WBSUB_SET_REPEAT_XX(&work);
    } else {
      WBSUB_SET_CNV_XX(&work);
    }
  }
  fill(work.WBSUB_HTML_FILE, sizeof work.WBSUB_HTML_FILE, tpl);
  WBSUB_PUT_HTML(&work);
}

void upload(WBSUB_WORK_AREA& work) {
  fill(work.WBSUB_SEARCH_DATA, sizeof work.WBSUB_SEARCH_DATA, "target");
  work.WBSUB_SEARCH_LENGTH = 6;
  work.WBSUB_SEARCH_COUNT = 1;
  WBSUB_GET_VALUE_XX(&work);
  const std::string target(work.GET_DATA, size_t(work.WBSUB_GET_LENGTH));
  auto file_call = [&](int32_t (*entry)(WBSUB_WORK_AREA*), const char* what) {
    fill(work.WBSUB_SEARCH_DATA, sizeof work.WBSUB_SEARCH_DATA, "file");
    work.WBSUB_SEARCH_LENGTH = 0;
    work.WBSUB_SEARCH_COUNT = 1;
    fill(work.WBSUB_FILE_NAME, sizeof work.WBSUB_FILE_NAME, target);
    int32_t result = entry(&work);
    return std::string(what) + " " + codes(work, result) + " " + work.WBSUB_SEARCH_FLAG + "\n";
  };
  std::string out = file_call(&WBSUB_GEN_UPLOADFILE, "gen");
  out += file_call(&WBSUB_GET_UPLOADFILE_INFO, "info");
  out += "described " + std::string(work.WBSUB_UPLOAD_DIRECTORY, size_t(work.WBSUB_UPLOAD_DIRECTORY_LENGTH)) + " " +
         std::string(work.WBSUB_UPLOAD_FILENAME, size_t(work.WBSUB_UPLOAD_FILENAME_LENGTH)) + " " +
         std::string(work.WBSUB_UPLOAD_CONTENT_TYPE, size_t(work.WBSUB_UPLOAD_CONTENT_TYPE_LENGTH)) + " " +
         std::to_string(uint64_t(work.WBSUB_UPLOAD_FILE_SIZE[0]) | uint64_t(work.WBSUB_UPLOAD_FILE_SIZE[1]) << 32) +
         "\n";
  out += file_call(&WBSUB_GEN_UPLOADFILE, "again");
  if (env("HTTP_X_KEEP").empty()) {
    out += file_call(&WBSUB_DEL_UPLOADEDFILE, "del");
    out += file_call(&WBSUB_DEL_UPLOADEDFILE, "del");
  }
  answer_head(work);
  put_text(work, out);
}

void respond(WBSUB_WORK_AREA& work, const std::string& which) {
  if (which == "default") {
    put_text(work, "hello");
  } else if (which == "404") {
    head(work, "", "404", "");
  } else if (which == "high") {
    head(work, std::string(32, '\xFF'), "", "");
    put_text(work, "no content type");
  } else if (which == "two") {
    head(work, "text/plain", "", "X-One: 1");
    head(work, "text/plain", "", "X-Two: 2");
    put_text(work, "two");
  } else if (which == "codes") {
    int32_t first = head(work, "text/plain", "", "");
    int32_t same = head(work, "text/plain", "", "");
    int32_t other = head(work, "image/png", "", "");
    put_text(work, "body");
    int32_t late = head(work, "text/plain", "", "");
    put_text(work, std::to_string(first) + " " + std::to_string(same) + " " + std::to_string(other) + " " +
                       std::to_string(late));
  } else {
    put_text(work, "\xE6\x97\xA5\xE6\x9C\xAC");
    put_text(work, "x");
  }
}

void cookies(WBSUB_WORK_AREA& work) {
  fill(work.WBSUB_COOKIE_NAME, sizeof work.WBSUB_COOKIE_NAME, "visits");
  work.WBSUB_COOKIE_NAME_LENGTH = 0;
  int32_t got = WBSUB_GET_COOKIE_XX(&work);
  const bool found = work.WBSUB_SEARCH_FLAG == '1';
  const std::string count = found ? std::string(work.WBSUB_COOKIE_VALUE, size_t(work.WBSUB_COOKIE_VALUE_LENGTH)) : "0";
  const std::string read = "visits " + count + " " + std::to_string(got) + " " + std::to_string(work.WBSUB_RESULT);
  // Set before the first body line writes the header.
  fill(work.WBSUB_COOKIE_VALUE, sizeof work.WBSUB_COOKIE_VALUE, std::to_string(std::atoi(count.c_str()) + 1));
  work.WBSUB_COOKIE_VALUE_LENGTH = 0;
  fill(work.WBSUB_COOKIE_EXPIRES, sizeof work.WBSUB_COOKIE_EXPIRES, "20991231235959");
  fill(work.WBSUB_COOKIE_PATH, sizeof work.WBSUB_COOKIE_PATH, "/");
  fill(work.WBSUB_COOKIE_DOMAIN, sizeof work.WBSUB_COOKIE_DOMAIN, "");
  work.WBSUB_COOKIE_SECURE = 0;
  work.WBSUB_COOKIE_MODE = 0;
  const int32_t set = WBSUB_SET_COOKIE_XX(&work);
  put_text(work, read + "\nset " + std::to_string(set) + "\n");
}

}  // namespace

int main() {
  const std::string path = env("PATH_INFO");
  // The UCS-2 and UTF-8 bodies come from a Unicode program.
  const bool unicode = path == "/respond/utf8" || path == "/respond/ucs2";
  if (path == "/respond/ucs2") setenv("@ZEV_WEB_OUT_CODE", "UCS2", 1);
  testing_support::ProgramImage image("WEBCGI");
  testing_support::call_program(image, [&](testing_support::ProgramContext& program) -> uint64_t {
    program.area->code_set = unicode ? CODE_SET_UNICODE : CODE_SET_ANSI;
    static WBSUB_WORK_AREA work{};
    int32_t init = WBSUB_INIT(&work);
    init_codes = std::to_string(init) + " " + std::to_string(work.WBSUB_RESULT);
    if (work.WBSUB_WORK_ADDR != nullptr) {
      if (path == "/lookup") {
        lookup(work);
      } else if (path == "/multipart") {
        multipart(work);
      } else if (path == "/info" || path == "/secure/info") {
        info(work);
      } else if (path == "/auth" || path == "/anonymous") {
        authorize(work);
      } else if (path.rfind("/respond/", 0) == 0) {
        respond(work, path.substr(9));
      } else if (path == "/headers") {
        headers(work);
      } else if (path == "/page") {
        page(work);
      } else if (path == "/upload") {
        upload(work);
      } else if (path == "/cookies") {
        cookies(work);
      }
      if (path.rfind("/respond/", 0) != 0 && path != "/page") put_text(work, "init " + init_codes + "\n");
    }
    WBSUB_FREE(&work);
    program.area->code_set = CODE_SET_ANSI;
    return 0;
  });
  return 0;
}
