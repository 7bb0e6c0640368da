// ipcdefeditor: edits the servers, hosts and LD translations of a client
// definition file.
#include "ipc/editor/editor_program.h"

int main() { return ipceditor::CliDefWinMain() == 1 ? 0 : 1; }
