#include "outside/dbgutility/dbgutility.h"

#include "debugger/engine/operands/syntax/subcommand_block.h"

extern "C" uint16_t UtilityEntry1(const char* text, uint16_t value, const dbgutility_list* list, uint16_t* output,
                                  debugengine::subcmd_block* block) {
  if (text == nullptr || output == nullptr) return 1;
  *output = static_cast<uint16_t>(value + (list != nullptr ? list->count : 0));
  if (block != nullptr) block->form = debugengine::kBlockForm;
  return 0;
}

extern "C" uint32_t UtilityEntry3(uint32_t value) { return value * 2 + 1; }
