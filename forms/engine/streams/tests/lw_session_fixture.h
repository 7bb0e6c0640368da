// LW sessions on the printer library's stand-in (outside/lwprintlib),
// which logs every call with what it receives: the fixture's session lines
// and readers of the log.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {

// The bytes in upper-case hexadecimal, two digits each.
inline std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

class LwSession : public SessionTest {
 protected:
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  std::string lines(const std::string& more = "") const {
    return "STREAM LW\nSTREAMENV " + dir_.file("lw.env") + "\nPRTID P1\nPRTDRV DRV1\n" + more;
  }
  // The logged calls: the entry and its fields.
  std::vector<std::map<std::string, std::string>> calls() const {
    std::vector<std::map<std::string, std::string>> found;
    std::istringstream in(testing_support::read_file(dir_.file("lw.log")));
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::map<std::string, std::string> call;
      words >> call["entry"];
      for (std::string word; words >> word;) call[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
      found.push_back(call);
    }
    return found;
  }
  std::string entries() const {
    std::string text;
    for (const auto& call : calls()) text += (text.empty() ? "" : " ") + call.at("entry");
    return text;
  }
  std::map<std::string, std::string> call(const std::string& entry) const {
    for (const auto& c : calls())
      if (c.at("entry") == entry) return c;
    return {};
  }

  testing_support::ScopedEnv log_{"LWPRINTLIB_LOG", dir_.file("lw.log").c_str()};
  intptr_t handle_ = -1;
};

}  // namespace engine_testing
