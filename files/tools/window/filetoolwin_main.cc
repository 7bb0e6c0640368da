// filetoolwin: the file utility's window program. No command-line option is
// read; the program's parts are in program/, main/ and dialogs/.
#include "files/tools/window/main/main_window.h"

namespace {
const char kProgramInstance = 0;
}  // namespace

int main() { return filetoolwin::run_file_utility(&kProgramInstance); }
