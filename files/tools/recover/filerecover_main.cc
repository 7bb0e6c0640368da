// filerecover IXDFILE SEQFILE: repairs a damaged indexed file from the
// command line through CFURCOV, which writes the records it cannot recover
// to the sequential file, and prints the result text CFURCOV returns.
//
// Exit codes: CFURCOV's result; 0 with the usage line when no argument is
// given; 2 with the option error line for any other wrong command line (so
// that a script never takes it for a successful recovery).
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "files/tools/filetools.h"
#include "files/tools/recover/console_text.h"

namespace {

constexpr char kUsage[] = "filerecover IXDFILE SEQFILE\n";
constexpr char kOptionError[] = "オプションの指定に誤りがあります\n";  // UTF-8 here; printed in the locale's code set
constexpr int kOptionErrorExit = 2;
// Each quoted name is built in an area of this many characters: the name,
// its two quotes and the terminator. A longer name is refused, never cut.
constexpr size_t kQuotedArea = 1044;
// CFURCOV writes every text of its run into the area, up to 1,553 bytes
// with the terminator.
constexpr size_t kResultArea = 1553;

bool quoted(std::string_view name, std::string& out) {
  if (name.size() + 3 > kQuotedArea) return false;
  out = "\"" + std::string(name) + "\"";
  return true;
}

}  // namespace

int main(int count, char** arguments) {
  if (count == 1) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string indexed;
  std::string sequential;
  if (count != 3 || !quoted(arguments[1], indexed) || !quoted(arguments[2], sequential)) {
    std::fputs(filerecover::utf8_for_console(kOptionError).c_str(), stdout);
    return kOptionErrorExit;
  }
  char result[kResultArea] = {};
  int32_t code = CFURCOV(indexed.c_str(), sequential.c_str(), result);
  std::string text(result, strnlen(result, sizeof result));
  std::fputs((filerecover::ansi_for_console(text) + "\n").c_str(), stdout);
  if (FU0GJFMD() == 1) FU0JFCLS();
  std::fflush(stdout);
  return code;
}
