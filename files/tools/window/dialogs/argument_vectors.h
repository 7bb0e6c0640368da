// The argument vectors of the utility commands, built from a
// CommandRequest the way a command line would give them: argument 0 the
// command's name, the input file last. The option texts are built into the
// request's own areas, never past them.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/window/dialogs/command_request.h"

namespace filetoolwin {

enum class CommandKind {
  kRecover, kLoad, kUnload, kAttributes, kBrowse, kEdit, kPrint, kSort, kReorganize, kConvert, kCopy, kDelete,
  kMove, kExtend
};

// The name the command is registered by ("FU1LOAD").
const char* command_name(CommandKind kind);

// Which of the conversion dialog's layouts the user chose.
enum class ConversionLayout { kAllCharacters, kAllHexadecimal, kMixed, kAllUcs2, kAllUtf8 };

struct ConversionChoice {
  bool text_to_sequential = true;  // "-cb"; else "-ct"
  ConversionLayout layout = ConversionLayout::kAllCharacters;
  const char* items = "";          // the item text of a mixed layout, as typed
};

// What is wrong when a vector cannot be built: a message (1002 or 1003)
// with the caption text of the field, and the field's text for 1003.
struct VectorProblem {
  int32_t message = 0;
  int32_t caption_text = 0;
  std::string detail;
};

// Builds the option texts and the argument vector of `kind` into the
// request; the conversion choice is read only for kConvert. Nothing when it
// was built; else the problem, with the request's vector emptied.
struct VectorResult {
  bool built = false;
  VectorProblem problem;
};
VectorResult build_argument_vector(CommandKind kind, CommandRequest& request, const ConversionChoice& conversion = {});

// The input option ("-iSv(80)", "-iI") of the request's input letters.
bool build_input_option(CommandRequest& request);

// The code-set option's word for a code-set text id ("sjis" for 315), or
// null for none.
const char* code_set_word(int32_t code_set_text);

}  // namespace filetoolwin
