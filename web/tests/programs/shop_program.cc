/*
 * Runs one request as a program of its own: it initialises the work area, carries out the steps
 * the request names, sends the header and then the answer lines, and frees the work area. The
 * library's entries are found by name on each call and get their input and output through two
 * areas that live as long as the request. Parameter lookups go through the same work area as the
 * steps, so a step looks up its inputs before its call and reads its results before the next
 * lookup. Answers are collected and written last.
 */
#include "web/tests/programs/shop_program.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "web/websub.h"

namespace web_testing {
namespace {

using Entry = int32_t (*)(WBSUB_WORK_AREA*);
using DataEntry = int32_t (*)(WBSUB_WORK_AREA*, void*);
using SafEntry = int32_t (*)(WBSUB_SAF_AREA*);

// Differs from the 0 and -1 that the tests expect of an entry, so an answer line tells an absent
// entry from a failed call.
constexpr int32_t kNoEntry = -2;

// Cuts text that is longer than the field and adds no terminator: "abc" in a field of 8 becomes
// "abc" and five pads.
void fill(char* field, size_t size, const std::string& text, char pad = ' ') {
  std::memset(field, pad, size);
  text.copy(field, size);
}

class Shop {
 public:
  Shop(platform::os::LibraryHandle library, void* context) : library_(library) {
    work_.WBSUB_SERVER_CONTEXT = context;
    saf_.server_context = context;
  }

  void run() {
    int32_t init = call("WBSUB_INIT");
    answer("init " + codes(init));
    // Without a work address no step runs and no line is sent, not even the init line; WBSUB_FREE
    // is still called.
    if (work_.WBSUB_WORK_ADDR != nullptr) {
      // Counts from 1 until a lookup finds nothing: do=start&do=get runs two steps and stops at n
      // = 3. The step name is a copy, so the lookups made inside run_step cannot change it.
      for (int32_t n = 1; auto step = parameter("do", n); ++n) answer(run_step(*step));
      fill(work_.WBSUB_CONTENT_TYPE, sizeof work_.WBSUB_CONTENT_TYPE, "text/plain");
      std::memset(work_.WBSUB_STATUS_CODE, 0, sizeof work_.WBSUB_STATUS_CODE);
      fill(work_.WBSUB_HTTP_HEADER, sizeof work_.WBSUB_HTTP_HEADER, "");
      call("WBSUB_PUT_HEAD");
      for (const std::string& line : lines_) put_text(line);
    }
    call("WBSUB_FREE");
  }

 private:
  template <typename Function>
  Function entry(const char* name) const {
    return platform::os::find_entry<Function>(library_, name);
  }
  int32_t call(const char* name) {
    auto found = entry<Entry>(name);
    return found ? found(&work_) : kNoEntry;
  }
  int32_t call(const char* name, void* item) {
    auto found = entry<DataEntry>(name);
    return found ? found(&work_, item) : kNoEntry;
  }
  int32_t saf(const char* name) {
    auto found = entry<SafEntry>(name);
    return found ? found(&saf_) : kNoEntry;
  }
  std::string codes(int32_t result) const { return std::to_string(result) + " " + std::to_string(work_.WBSUB_RESULT); }
  void answer(const std::string& line) { lines_.push_back(line); }

  void put_text(const std::string& line) {
    fill(work_.WBSUB_TEXT, sizeof work_.WBSUB_TEXT, line);
    work_.WBSUB_TEXT_LENGTH = int32_t(line.size());
    call("WBSUB_PUT_TEXT");
  }

  // The n-th value of a request parameter; the work area's own search
  // fields, so a step's result fields are read before the next lookup.
  std::optional<std::string> parameter(const std::string& name, int32_t n = 1) {
    fill(work_.WBSUB_SEARCH_DATA, sizeof work_.WBSUB_SEARCH_DATA, name);
    work_.WBSUB_SEARCH_LENGTH = int32_t(name.size());
    work_.WBSUB_SEARCH_COUNT = n;
    // The lookup's own code must not replace the step's. With an absent entry, codes() shows -2
    // beside the code that was there before, not that of the last parameter lookup.
    int32_t saved = work_.WBSUB_RESULT;
    call("WBSUB_GET_VALUE_XX");
    work_.WBSUB_RESULT = saved;
    if (work_.WBSUB_SEARCH_FLAG != '1') return std::nullopt;
    return std::string(work_.GET_DATA, size_t(work_.WBSUB_GET_LENGTH));
  }
  // The default stands in for a missing parameter only; one that is present but empty gives "",
  // whose [0] is a zero byte.
  std::string text(const std::string& name, const std::string& otherwise = "") {
    return parameter(name).value_or(otherwise);
  }
  // Reads leading digits only: "12x" gives 12 and "x" gives 0, while a missing parameter gives the
  // default.
  int32_t number(const std::string& name, int32_t otherwise) {
    auto value = parameter(name);
    return value ? int32_t(std::strtol(value->c_str(), nullptr, 10)) : otherwise;
  }

  std::string run_step(const std::string& step) {
    if (step == "start") {
      work_.WBSUB_SESSION_DATA_KIND = text("kind", "0")[0];
      work_.WBSUB_SESSION_TIMEOUT = number("timeout", 60);
      return step + " " + codes(call("WBSUB_START_SESSION"));
    }
    if (step == "set" || step == "get") return data_step(step);
    if (step == "info") {
      // Called in a statement of its own because the operands of the + chain below have no fixed
      // order; the fields must be read after the call.
      int32_t result = call("WBSUB_GET_SESSION_INFO");
      return step + " " + codes(result) + " " + work_.WBSUB_SESSION_FLAG + " " +
             (work_.WBSUB_SESSION_DATA_KIND ? std::string(1, work_.WBSUB_SESSION_DATA_KIND) : "-") + " " +
             std::to_string(work_.WBSUB_SESSION_DATA_LENGTH) + " " + std::to_string(work_.WBSUB_SESSION_TIMEOUT);
    }
    if (step == "alter") {
      work_.WBSUB_SESSION_TIMEOUT = number("newtimeout", 60);
      return step + " " + codes(call("WBSUB_ALTER_SESSION_TIMEOUT"));
    }
    if (step == "end") return step + " " + codes(call("WBSUB_END_SESSION"));
    if (step == "text") {
      // Written at once, so this line reaches the body ahead of the init line, which waits in
      // lines_ with the other answers.
      put_text("text");
      return step + " " + codes(0);
    }
    if (step == "setcookie") return set_cookie();
    if (step == "getcookie") {
      // The name is looked up before the call, since parameter() sets the same WBSUB_SEARCH_FLAG
      // that this step reports.
      fill(work_.WBSUB_COOKIE_NAME, sizeof work_.WBSUB_COOKIE_NAME, text("name"));
      work_.WBSUB_COOKIE_NAME_LENGTH = 0;
      int32_t result = call("WBSUB_GET_COOKIE_XX");
      const size_t length = size_t(work_.WBSUB_COOKIE_VALUE_LENGTH);
      // A long value is answered by its length and last byte (a body line
      // holds at most 1,024 bytes).
      std::string value(work_.WBSUB_COOKIE_VALUE, length);
      // A 65-byte value ending in z is shown as "... z"; the length printed before it stays 65.
      if (length > 64) value = "... " + value.substr(length - 1);
      return step + " " + codes(result) + " " + work_.WBSUB_SEARCH_FLAG + " " + std::to_string(length) + " " + value;
    }
    if (step == "parm" || step == "parmwithout") {
      const std::string name = text("name");
      fill(saf_.parm_name, sizeof saf_.parm_name, name);
      saf_.parm_name_length = int32_t(name.size());
      // Kept and put back after the call, so that steps after parmwithout have their server
      // context again.
      void* context = saf_.server_context;
      if (step == "parmwithout") saf_.server_context = nullptr;
      // The lengths are held at 0 or above when the line is built, since a negative one would turn
      // into a huge size_t.
      int32_t result = saf("WBSUB_SAF_GET_PARM");
      saf_.server_context = context;
      return step + " " + std::to_string(result) + " " + std::to_string(saf_.result) + " " +
             (saf_.found_flag ? std::string(1, saf_.found_flag) : "-") + " " +
             std::to_string(saf_.parm_value_length) + " " +
             std::string(saf_.parm_value, size_t(std::max(saf_.parm_value_length, 0)));
    }
    if (step == "basename") {
      int32_t result = saf("WBSUB_SAF_GET_BASENAME");
      return step + " " + std::to_string(result) + " " + std::to_string(saf_.result) + " " +
             std::string(saf_.base_name, size_t(std::max(saf_.base_name_length, 0)));
    }
    return step + " unknown";
  }

  // Both directions share this path. The "kind" parameter is the one the start step reads, so one
  // value serves the whole request.
  std::string data_step(const std::string& step) {
    const char* name = step == "set" ? "WBSUB_SET_SESSION_DATA" : "WBSUB_GET_SESSION_DATA";
    if (text("kind", "0") == "1") {
      OBJECT_REFERENCE received{};
      OBJECT_REFERENCE* item = step == "set" ? shop_object : &received;
      if (text("object") == "none") item = nullptr;
      OBJECT_REFERENCE none{};
      // With no object the entry gets the address of a zeroed reference, not a null pointer.
      int32_t result = call(name, item != nullptr ? item : &none);
      std::string line = step + " " + codes(result);
      // The program lets its own reference go at once.
      if (received.header != nullptr) {
        // Equal header pointers mean that the very same object came back, not a copy of it.
        line += received.header == shop_object->header ? " shared" : " other";
        QTRYCORFC(received.header, -1, nullptr);
      }
      return line;
    }
    char item[64];
    fill(item, sizeof item, step == "set" ? text("data") : "");
    // Two parameter names let one request store with one length and read with another.
    work_.WBSUB_SESSION_DATA_LENGTH = number(step == "set" ? "length" : "getlength", int32_t(sizeof item));
    int32_t result = call(name, item);
    std::string line = step + " " + codes(result);
    if (step == "get" && result == 0) {
      std::string got(item, sizeof item);
      // Drops the padding: "abc" and 61 spaces give "abc". For an all-space item find_last_not_of
      // returns npos, and npos + 1 wraps to 0, which gives an empty text.
      line += " " + got.substr(0, got.find_last_not_of(' ') + 1);
    }
    return line;
  }

  std::string set_cookie() {
    fill(work_.WBSUB_COOKIE_NAME, sizeof work_.WBSUB_COOKIE_NAME, text("name"));
    work_.WBSUB_COOKIE_NAME_LENGTH = 0;
    const std::string value = text("value");
    fill(work_.WBSUB_COOKIE_VALUE, sizeof work_.WBSUB_COOKIE_VALUE, value);
    work_.WBSUB_COOKIE_VALUE_LENGTH = int32_t(value.size());
    fill(work_.WBSUB_COOKIE_EXPIRES, sizeof work_.WBSUB_COOKIE_EXPIRES, text("expires"));
    fill(work_.WBSUB_COOKIE_PATH, sizeof work_.WBSUB_COOKIE_PATH, text("path"));
    fill(work_.WBSUB_COOKIE_DOMAIN, sizeof work_.WBSUB_COOKIE_DOMAIN, text("domain"));
    // Only the exact text "1" sets the flag; a missing mode and an empty one both leave a zero
    // byte.
    work_.WBSUB_COOKIE_SECURE = text("secure") == "1" ? '1' : '\0';
    const std::string mode = text("mode");
    work_.WBSUB_COOKIE_MODE = mode.empty() ? '\0' : mode[0];
    return "setcookie " + codes(call("WBSUB_SET_COOKIE_XX"));
  }

  platform::os::LibraryHandle library_;
  // Zeroed at the start, so WBSUB_WORK_ADDR stays null when WBSUB_INIT is absent or does not set
  // it.
  WBSUB_WORK_AREA work_{};
  WBSUB_SAF_AREA saf_{};
  std::vector<std::string> lines_;
};

}  // namespace

void run_shop(platform::os::LibraryHandle library, void* server_context) {
  Shop(library, server_context).run();
}

}  // namespace web_testing
