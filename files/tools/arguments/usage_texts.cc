// The usage texts of the utility commands: the inserts of message 0,
// shown when a command is given nothing but its name. Where two forms
// exist, the first is the one for Japanese users (country code 81).
#include <cctype>
#include <cstring>

#include "files/tools/arguments/argument_parser.h"

namespace filetools {
namespace {

// One insert: its Japanese form and its other form (the same text when the
// insert has one form only).
struct UsageInsert {
  const char* japanese;
  const char* other;
};

struct CommandUsage {
  const char* command;
  UsageInsert inserts[3];
};

const CommandUsage kUsages[] = {
    {"filerecast",
     {{"filerecast [-k{sjis|ebcdick|ebcdica}] -o OUTFILE -c{b|t},{allchar|alltxtbin|\"{cLEN|tLEN[;...]}\"} INFILE\n filerecast -kunicode[,{LE|BE}] -o OUTFILE -c{b|t},{allucs2|allutf8|\"{uLEN|fLEN|tLEN[;...]}\"} INFILE\n",
       "filerecast [-knative] -o OUTFILE -c{b|t},{allchar|alltxtbin|\"{cLEN|tLEN[;...]}\"} INFILE\n filerecast -kunicode[,{LE|BE}] -o OUTFILE -c{b|t},{allucs2|allutf8|\"{uLEN|fLEN|tLEN[;...]}\"} INFILE\n"}}},
    {"filebuild",
     {{"filebuild -o OUTFILE [-e] -d{S|R},{f|v},RECLEN INFILE\n", nullptr},
      {"filebuild -o OUTFILE -dI,{f|v},RECLEN,\"(OFFSET,LENGTH[/OFFSET,LENGTH...])[,D][;...]\" INFILE\n filebuild -kunicode[,{LE|BE}] -o OUTFILE -dI,{f|v},RECLEN,\"(OFFSET,LENGTH[,N][/OFFSET,LENGTH[,N]...])[,D][;...]\" INFILE\n", nullptr},
      {"filebuild -o OUTFILE -e -dI INFILE\n", nullptr}}},
    {"filedump",
     {{"filedump -o OUTFILE -i{S|R},{f|v},RECLEN INFILE\n", nullptr},
      {"filedump -o OUTFILE -iI INFILE\n", nullptr}}},
    {"fileorder",
     {{"fileorder [-k{sjis|ebcdick|ebcdica|unicode[,{LE|BE}]}] -o OUTFILE -s\"(TYPE,OFFSET,LENGTH)[,{A|D}][;...]\" -i{S|L|R},{f|v},RECLEN INFILE\n",
       "fileorder [-k{native|unicode[,{LE|BE}]}] -o OUTFILE -s\"(TYPE,OFFSET,LENGTH)[,{A|D}][;...]\" -i{S|L|R},{f|v},RECLEN INFILE\n"},
      {"fileorder [-k{sjis|ebcdick|ebcdica|unicode[,{LE|BE}]}] -o OUTFILE -s\"(TYPE,OFFSET,LENGTH)[,{A|D}][;...]\" -iI INFILE\n",
       "fileorder [-k{native|unicode[,{LE|BE}]}] -o OUTFILE -s\"(TYPE,OFFSET,LENGTH)[,{A|D}][;...]\" -iI INFILE\n"},
      {"TYPE: 1[B],X,N,[S]9,[S]9L,[S]9T,[S]9LS,[S]9TS,[S]9PD,[S]9B,[S]9C5,C1,C2\n", nullptr}}},
    {"fileview",
     {{"fileview [-k{sjis|ebcdick|ebcdica|unicode[,{LE|BE}]}] [-psRECNUM] [-pe{RECNUM|tTOTAL}] -i{S|L},{f|v},RECLEN INFILE\n",
       "fileview [-k{native|unicode[,{LE|BE}]}] [-psRECNUM] [-pe{RECNUM|tTOTAL}] -i{S|L},{f|v},RECLEN INFILE\n"},
      {"fileview [-k{sjis|ebcdick|ebcdica}] -iR,{f|v},RECLEN [-psrRELNUM] [-pe{rRELNUM|tTOTAL}] [-po{A|D}]INFILE\n",
       "fileview [-knative] -iR,{f|v},RECLEN [-psrRELNUM] [-pe{rRELNUM|tTOTAL}] [-po{A|D}]INFILE\n"},
      {"fileview [-k{sjis|ebcdick|ebcdica|unicode[,{LE|BE}]}] -iI [-ps{icCHAR|itTXTBIN|inNCHAR}] [-pe{icCHAR|itTXTBIN|inNCHAR|tTOTAL}] [-po{A|D}] [-pkKEYNUM] INFILE\n",
       "fileview [-k{native|unicode[,{LE|BE}]}] -iI [-ps{icCHAR|itTXTBIN|inNCHAR}] [-pe{icCHAR|itTXTBIN|inNCHAR|tTOTAL}] [-po{A|D}] [-pkKEYNUM] INFILE\n"}}},
    {"filedescribe",
     {{"filedescribe INFILE\n", nullptr}}},
    {"filerepack",
     {{"filerepack -o OUTFILE INFILE\n", nullptr}}},
};

}  // namespace

std::vector<std::string> usage_inserts(const std::string& command, bool japanese) {
  std::vector<std::string> inserts;
  for (const CommandUsage& usage : kUsages) {
    if (command != usage.command) continue;
    for (const UsageInsert& insert : usage.inserts) {
      if (insert.japanese == nullptr) break;
      inserts.emplace_back(japanese || insert.other == nullptr ? insert.japanese : insert.other);
    }
  }
  return inserts;
}

std::string command_name(const char* argument) {
  std::string name = argument == nullptr ? "" : argument;
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

}  // namespace filetools
