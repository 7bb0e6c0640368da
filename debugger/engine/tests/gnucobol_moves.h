// Reference moves by GnuCOBOL: a program made of MOVE statements is compiled
// with `cobc -x` and run; each DISPLAY line shows one receiving item
// between brackets.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {

// One receiving item: its data description after "01 R<n> ", and the
// statement that gives it its value ("MOVE ... TO R<n>", written with the
// item's name as {R}).
struct cobol_move {
  std::string receiving;
  std::string statement;
};

// The receiving items' contents after the moves, one string per move, or
// none when cobc or the program fails. `sending` holds further data
// description entries the statements use.
inline std::vector<std::string> gnucobol_moves(const std::vector<cobol_move>& moves, const std::string& sending = "") {
  testing_support::TempDir dir;
  std::ostringstream program;
  program << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. MOVES.\n       DATA DIVISION.\n"
             "       WORKING-STORAGE SECTION.\n"
          << sending;
  for (size_t at = 0; at < moves.size(); ++at)
    program << "       01 R" << at << " " << moves[at].receiving << ".\n";
  program << "       PROCEDURE DIVISION.\n";
  for (size_t at = 0; at < moves.size(); ++at) {
    std::string statement = moves[at].statement;
    statement.replace(statement.find("{R}"), 3, "R" + std::to_string(at));
    program << "           " << statement << "\n           DISPLAY \"[\" R" << at << " \"]\".\n";
  }
  program << "           STOP RUN.\n";
  std::ofstream(dir.file("moves.cob")) << program.str();
  const std::string built = testing_support::command_output("cobc -x -o " + dir.file("moves") + " " +
                                                            dir.file("moves.cob") + " 2>&1 && echo built");
  if (built.find("built") == std::string::npos) return {};
  std::istringstream lines(testing_support::command_output(dir.file("moves")));
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);)
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') shown.push_back(line.substr(1, line.size() - 2));
  return shown;
}

}  // namespace debugengine::testing
