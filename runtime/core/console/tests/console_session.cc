// A program that talks to its user through the console window, as a
// compiled program's DISPLAY and ACCEPT do: run on a terminal it shows the
// window there. It asks for a name, greets it and writes it to the file its
// argument names.

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/runcore.h"

namespace {

void display(RCB* rcb, const std::string& text) {
  CONSOLE_REQUEST request{};
  request.length = static_cast<uint32_t>(text.size());
  request.size = static_cast<int32_t>(text.size());
  request.data = const_cast<char*>(text.data());
  request.operand = CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND;
  QTR1CNSL(rcb, 8, &request);
}

}  // namespace

int main(int argc, char** argv) {
  RCB* rcb = QTR1PCBD()->vector.QTR1GRCB(GRCB_GET);
  static char16_t name[] = u"SESSION";
  rcb->first_program_name = name;
  for (int i = 1; i <= 3; ++i) display(rcb, "LINE " + std::to_string(i));
  display(rcb, "WHAT IS YOUR NAME?");
  char field[20];
  CONSOLE_REQUEST request{};
  request.size = sizeof field;
  request.data = field;
  QTR1CNSL(rcb, 16, &request);
  std::string typed(field, sizeof field);
  typed.erase(typed.find_last_not_of(' ') + 1);
  display(rcb, "HELLO, " + typed + "!");
  QTR1CNSL(rcb, 4, nullptr);
  if (argc > 1) {
    if (FILE* out = std::fopen(argv[1], "w")) {
      std::fputs(typed.c_str(), out);
      std::fclose(out);
    }
  }
  return 0;
}
