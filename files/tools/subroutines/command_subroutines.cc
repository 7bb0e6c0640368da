// COB_FILE_CONVERT, _LOAD, _UNLOAD, _SORT and _REORGANIZE: a COBOL
// program's request turned into a command line in the new syntax and run
// under the file manager lock. The command writes its messages into the
// record's message area: the subroutine enters that area for the call, so
// the "-b" argument that names it is the only one the command accepts.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/manager/filekeeper.h"
#include "files/tools/services/services.h"
#include "files/tools/subroutines/file_subroutines.h"

namespace filetools {
namespace {

using Builder = int32_t (*)(const FileSubroutineRecord*, char*);
using Command = int32_t (*)(int32_t, char**);

// One argument of the vector: its builder, and whether an empty text is
// left out rather than passed as an empty argument.
struct Argument {
  Builder builder;
  bool only_when_given;
};

int32_t run_command(FileSubroutineRecord* record, int32_t lock_text, const char* name, Command command,
                    std::initializer_list<Argument> builders) {
  if (!TakeFileManagerLock(lock_text, record->messageArea)) return -1;
  std::vector<std::array<char, kBuilderOutputSize>> texts(builders.size() + 1);
  std::vector<char*> arguments;
  std::string command_name = name;
  arguments.push_back(command_name.data());
  size_t next = 0;
  for (const Argument& argument : builders) {
    char* text = texts[next].data();
    if (argument.builder(record, text) == 0 && argument.only_when_given) continue;
    arguments.push_back(text);
    ++next;
  }
  std::string final_argument = "-g";
  arguments.push_back(final_argument.data());
  EnterCallerMessageArea(record->messageArea);
  int32_t result = command(static_cast<int32_t>(arguments.size()), arguments.data());
  WithdrawCallerMessageArea();
  if (FU0GJFMD() == 1) FU0JFCLS();
  UnlockMuObject(nullptr);
  FU0PARM(nullptr, 0, 4);
  return result;
}

constexpr Argument kCodeSet{FU0CSTRK, true};
constexpr Argument kOutput{FU0CSTRO, false};
constexpr Argument kInputFile{FU0CSTRIF, false};
constexpr Argument kMessageArea{FU0CSTRB, false};

}  // namespace
}  // namespace filetools

using namespace filetools;

int32_t COB_FILE_CONVERT(FileSubroutineRecord* record) {
  return run_command(record, 100, "filerecast", FU1CONV,
                     {kCodeSet, kOutput, {FU0CSTRC, false}, kInputFile, kMessageArea});
}

int32_t COB_FILE_LOAD(FileSubroutineRecord* record) {
  return run_command(record, 53, "filebuild", FU1LOAD,
                     {kCodeSet, kOutput, {FU0CSTRE, true}, {FU0CSTRD, false}, kInputFile, kMessageArea});
}

int32_t COB_FILE_UNLOAD(FileSubroutineRecord* record) {
  return run_command(record, 69, "filedump", FU1ULOAD, {kOutput, {FU0CSTRI, false}, kInputFile, kMessageArea});
}

int32_t COB_FILE_SORT(FileSubroutineRecord* record) {
  return run_command(record, 81, "fileorder", FU1SORT,
                     {kCodeSet, kOutput, {FU0CSTRS, false}, {FU0CSTRI, false}, kInputFile, kMessageArea});
}

int32_t COB_FILE_REORGANIZE(FileSubroutineRecord* record) {
  return run_command(record, 97, "filerepack", FU1REORG, {kOutput, kInputFile, kMessageArea});
}
