// A child process for the router's and the print API's tests: the process
// switches are read when the libraries load, so each environment needs a
// process of its own. Each argument is one call; each prints one line
// "<call> <result> <status>".
//   <op>:<kind>   a router entry with a handle no one owns (open: a file
//                 that does not exist); op one of open openpp read write
//                 pgctl chgovl lwrite close cancel hwnd
//   steal         QW_CheckSteal
//   job:<file>    ZelpOpen on the file, then write, read, hwnd and close
//                 through the print API, with the open block's
//                 destination index after the open
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/printapi/printapi.h"
#include "forms/engine/webprintapi/webprintapi.h"

namespace {

std::string status(forms::ZelpCtlRec& control) {
  return std::string(reinterpret_cast<char*>(forms::control_field(control, 80)), 2);
}

void print(const std::string& call, long result, forms::ZelpCtlRec& control) {
  std::printf("%s %ld %s\n", call.c_str(), result, status(control).c_str());
  std::memcpy(forms::control_field(control, 80), "--", 2);
}

long router_call(const std::string& op, int32_t kind, forms::ZelpCtlRec* control) {
  forms::ZelpOpenBlk open{};
  char data[64] = {};
  const intptr_t handle = 0x77;
  if (op == "open") return ZelpOpenDis(&open, control, "/nonexistent/printer.ini", nullptr, kind);
  if (op == "openpp") return ZelpOpenPPDis(&open, control, "/nonexistent/printer.ini", nullptr, kind);
  if (op == "read") return ZelpReadDis(handle, control, data, kind);
  if (op == "write") return ZelpWriteDis(handle, control, data, kind);
  if (op == "pgctl") return ZelpPgctlDis(handle, control, data, kind);
  if (op == "chgovl") return ZelpChgovlDis(handle, control, data, kind);
  if (op == "lwrite") return ZelpLWriteDis(handle, control, data, kind);
  if (op == "close") return ZelpCloseDis(handle, control, kind);
  if (op == "cancel") return ZelpCancelDis(handle, control, kind);
  if (op == "hwnd") return ZelpHwndDis(handle, data, kind);
  return -2;
}

void job(const std::string& file) {
  forms::ZelpOpenBlk open{};
  forms::ZelpCtlRec control{};
  char data[256] = {};
  const intptr_t handle = ZelpOpen(&open, &control, file.c_str(), nullptr);
  int32_t index = 0;
  std::memcpy(&index, forms::open_field(open, 36), sizeof index);
  print("open index " + std::to_string(index), handle == -1 ? -1 : 0, control);
  if (handle == -1) return;
  std::memcpy(forms::control_field(control, 2), "REC     ", 8);
  print("write", ZelpWrite(handle, &control, data), control);
  print("read", ZelpRead(handle, &control, data), control);
  print("hwnd", ZelpHwnd(handle, data), control);
  print("close", ZelpClose(handle, &control), control);
  print("after close", ZelpWrite(handle, &control, data), control);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t colon = arg.find(':');
    forms::ZelpCtlRec control{};
    std::memcpy(forms::control_field(control, 80), "--", 2);
    if (arg == "steal") {
      std::printf("steal %d\n", QW_CheckSteal());
    } else if (arg.rfind("job:", 0) == 0) {
      job(arg.substr(4));
    } else if (colon != std::string::npos) {
      const std::string op = arg.substr(0, colon);
      print(arg, router_call(op, std::stoi(arg.substr(colon + 1)), &control), control);
    }
  }
  return 0;
}
