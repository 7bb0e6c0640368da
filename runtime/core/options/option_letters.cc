#include "runtime/core/options/option_letters.h"

#include <algorithm>
#include <string_view>

namespace runcore {
namespace {

constexpr size_t kCountDigits = 6;
constexpr size_t kSortDigits = 7;
constexpr size_t kSwitchDigits = 8;

bool digit(char c) { return c >= '0' && c <= '9'; }
bool binary(char c) { return c == '0' || c == '1'; }

class LetterReader {
 public:
  LetterReader(std::string_view word, OptionLetters& out) : word_(word), out_(out) {}

  void read() {
    while (at_ < word_.size()) {
      char letter = word_[at_];
      if (letter == ',') {
        ++at_;
      } else if (word_.substr(at_).starts_with("noc")) {
        out_.check_count = 0;
        at_ += 3;
      } else if (word_.substr(at_).starts_with("nor")) {
        out_.trace_count = 0;
        at_ += 3;
      } else if (word_.substr(at_).starts_with("smsize")) {
        sort_size();
      } else if (letter == 'c' || letter == 'r') {
        ++at_;
        auto count = number(kCountDigits);
        if (!count) out_.refused.emplace_back(1, letter);
        else if (letter == 'c') out_.check_count = *count == 0 ? -1 : static_cast<int32_t>(*count);
        else out_.trace_count = *count;
      } else if (letter == 's' && at_ + 1 < word_.size() && binary(word_[at_ + 1])) {
        ++at_;
        switches();
      } else {
        out_.refused.emplace_back(1, letter);
        ++at_;
      }
    }
  }

 private:
  // The decimal digits at the reader (all of them are consumed); nothing
  // when there are none or more than `most`.
  std::optional<uint32_t> number(size_t most) {
    size_t start = at_;
    uint64_t value = 0;
    while (at_ < word_.size() && digit(word_[at_])) {
      if (at_ - start < most) value = value * 10 + static_cast<uint64_t>(word_[at_] - '0');
      ++at_;
    }
    size_t count = at_ - start;
    if (count == 0 || count > most) return std::nullopt;
    return static_cast<uint32_t>(value);
  }

  void sort_size() {
    at_ += 6;
    auto size = number(kSortDigits);
    if (!size) {
      out_.refused.emplace_back("s");
      return;
    }
    // Seven digits of kilobytes can pass what the 32-bit size holds.
    out_.sort_memory = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{*size} * 1024, UINT32_MAX));
    if (at_ < word_.size() && word_[at_] == 'k') ++at_;
    else out_.refused.emplace_back("s");
  }

  void switches() {
    uint8_t value = 0;
    size_t count = 0;
    while (at_ < word_.size() && binary(word_[at_])) {
      if (count < kSwitchDigits) value = static_cast<uint8_t>(value | ((word_[at_] - '0') << (7 - count)));
      ++count;
      ++at_;
    }
    out_.switches = value;
    if (count != kSwitchDigits) out_.refused.emplace_back("s");
  }

  std::string_view word_;
  OptionLetters& out_;
  size_t at_ = 0;
};

}  // namespace

OptionLetters parse_option_letters(const std::vector<std::string>& words) {
  OptionLetters letters;
  for (const auto& word : words) LetterReader(word, letters).read();
  return letters;
}

}  // namespace runcore
