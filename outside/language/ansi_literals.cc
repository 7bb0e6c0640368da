// Build tool: copies a C++ source written in UTF-8 and turns every non-ASCII
// character inside its string and character literals into the bytes of the
// ANSI code page of Japanese systems (932, Shift-JIS), written as octal
// escapes. A text library whose callers read its strings as ANSI text is
// kept readable in UTF-8 and compiled from the copy.
//   ansi_literals <source> <copy> <name shown in diagnostics>
// Escapes are always three octal digits, so a digit that follows one is
// never taken into it; a trail byte 0x5C stays a byte, not a backslash. A
// character the code page cannot hold stops the build with its line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/os/codepages/charset_converter.h"

namespace {

bool ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

std::string octal_escapes(const std::string& bytes) {
  std::string out;
  char escape[5];
  for (char c : bytes) {
    std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
    out += escape;
  }
  return out;
}

class Copier {
 public:
  Copier(const std::string& text, const std::string& name) : text_(text), name_(name) {}

  bool run(std::string& out) {
    out = "#line 1 \"" + name_ + "\"\n";
    while (at_ < text_.size()) {
      if (starts("//")) {
        copy_until("\n");
      } else if (starts("/*")) {
        copy_until("*/");
      } else if (text_[at_] == '"' || text_[at_] == '\'') {
        if (!literal(out)) return false;
        continue;
      } else {
        take();
      }
      out += pending_;
      pending_.clear();
    }
    return true;
  }

 private:
  bool starts(std::string_view prefix) const { return std::string_view(text_).substr(at_, prefix.size()) == prefix; }

  void take() {
    if (text_[at_] == '\n') ++line_;
    pending_ += text_[at_++];
  }

  void copy_until(const std::string& end) {
    size_t found = text_.find(end, at_ + 2);
    size_t stop = found == std::string::npos ? text_.size() : found + end.size();
    while (at_ < stop) take();
  }

  // A literal from its opening quote to its closing one; escapes are kept
  // as they stand.
  bool literal(std::string& out) {
    char quote = text_[at_];
    out += text_[at_++];
    while (at_ < text_.size() && text_[at_] != quote && text_[at_] != '\n') {
      if (text_[at_] == '\\' && at_ + 1 < text_.size()) {
        out += text_.substr(at_, 2);
        at_ += 2;
      } else if (ascii(text_[at_])) {
        out += text_[at_++];
      } else {
        size_t end = at_;
        while (end < text_.size() && !ascii(text_[end])) ++end;
        auto converted = converter_.convert_all(std::string_view(text_).substr(at_, end - at_));
        if (!converted) {
          std::cerr << name_ << ":" << line_ << ": a character of this literal has no form in code page 932\n";
          return false;
        }
        out += octal_escapes(*converted);
        at_ = end;
      }
    }
    if (at_ < text_.size() && text_[at_] == quote) out += text_[at_++];
    return true;
  }

  const std::string& text_;
  const std::string name_;
  size_t at_ = 0;
  int line_ = 1;
  std::string pending_;
  platform::os::CharsetConverter converter_{"CP932", "UTF-8"};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: ansi_literals <source> <copy> <name>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string out;
  if (!Copier(text.str(), argv[3]).run(out)) return 1;
  std::ofstream copy(argv[2], std::ios::binary | std::ios::trunc);
  copy << out;
  return copy.good() ? 0 : 1;
}
