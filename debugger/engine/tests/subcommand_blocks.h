// Subcommand blocks as a front end builds them: the subcommand's name, its
// positional operand (none when empty) and its keyword tokens, joined by
// blanks into one text, each token at its offset in it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/subcommand_block.h"

namespace debugengine::testing {

class test_block {
 public:
  explicit test_block(const std::string& name, const std::string& positional = "",
                      const std::vector<std::string>& keywords = {})
      : text_(name) {
    std::vector<subcmd_token> tokens{{0, 0}};
    if (!positional.empty()) tokens[0] = add(positional);
    for (const std::string& keyword : keywords) tokens.push_back(add(keyword));
    storage_.resize((subcmd_block_size(tokens.size()) + 7) / 8);
    subcmd_block* made = block();
    made->text = text_.c_str();
    made->form = kBlockForm;
    made->count = static_cast<uint16_t>(tokens.size());
    std::memcpy(made->tokens, tokens.data(), tokens.size() * sizeof(subcmd_token));
  }
  test_block(const test_block&) = delete;
  test_block& operator=(const test_block&) = delete;

  subcmd_block* block() { return reinterpret_cast<subcmd_block*>(storage_.data()); }
  subcmd_token& token(size_t k) { return block()->tokens[k]; }

 private:
  subcmd_token add(const std::string& token) {
    text_ += ' ';
    const subcmd_token made{static_cast<uint16_t>(text_.size()), static_cast<uint16_t>(token.size())};
    text_ += token;
    return made;
  }

  std::string text_;
  std::vector<uint64_t> storage_;
};

}  // namespace debugengine::testing
