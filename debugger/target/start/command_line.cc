/*
 * Builds two null-terminated vectors, arguments and environment, in which each string is an own
 * copy, so one function frees both. Parameters are split by a scanner that runs first to count,
 * then once to measure and once to write each word. The vectors come zeroed, so a half-built one
 * already ends at its first unfilled slot and can be freed on failure.
 */
#include "debugger/target/start/command_line.h"

#include <cstring>

#include "debugger/target/common/target_memory.h"

extern char** environ;

namespace dbgtarget {

namespace {

constexpr char kExecutionSetting[] = "QDI_EXECUTION=on";

bool blank(char c) { return c == ' ' || c == '\t'; }

// The word at `at` (blanks before it skipped), written into `out` when
// given; `at` moves past it. Its length, or -1 when no word is left.
long word_at(const char*& at, char* out) {
  while (blank(*at)) ++at;
  // No word left is -1, while an empty pair of quotes is a word of length 0 and becomes an empty
  // argument.
  if (*at == '\0') return -1;
  bool quoted = false;
  long put = 0;
  // Quotes switch blank handling and are dropped, even inside a word: a"b c"d gives the single
  // word ab cd, length 5. An unclosed quote runs to the end of the text.
  for (; *at != '\0' && (quoted || !blank(*at)); ++at) {
    if (*at == '"') {
      quoted = !quoted;
      continue;
    }
    if (out != nullptr) out[put] = *at;
    ++put;
  }
  return put;
}

}  // namespace

char** tgt_argument_vector(const char* program, const char* parameters) {
  const char* text = parameters == nullptr ? "" : parameters;
  size_t words = 0;
  for (const char* at = text; word_at(at, nullptr) >= 0;) ++words;
  // The two extra slots hold the program name and the null end.
  auto** vector = static_cast<char**>(allocate_zeroed((words + 2) * sizeof(char*)));
  if (vector == nullptr) return nullptr;
  if ((vector[0] = copy_text(program)) == nullptr) {
    tgt_free_vector(vector);
    return nullptr;
  }
  const char* at = text;
  for (size_t i = 1; i <= words; ++i) {
    // Measuring moves `at` past the word, so its start is kept for the writing pass.
    const char* start = at;
    long length = word_at(at, nullptr);
    if ((vector[i] = static_cast<char*>(allocate_zeroed(static_cast<size_t>(length) + 1))) == nullptr) {
      tgt_free_vector(vector);
      return nullptr;
    }
    word_at(start, vector[i]);
  }
  return vector;
}

char** tgt_debuggee_environment() {
  size_t count = 0;
  while (environ != nullptr && environ[count] != nullptr) ++count;
  auto** vector = static_cast<char**>(allocate_zeroed((count + 2) * sizeof(char*)));
  if (vector == nullptr) return nullptr;
  size_t made = 0;
  for (size_t i = 0; i < count; ++i) {
    // The 14 characters include the equals sign, so a variable whose name is merely longer is
    // kept.
    if (std::strncmp(environ[i], "QDI_EXECUTION=", 14) == 0) continue;
    if ((vector[made++] = copy_text(environ[i])) == nullptr) {
      tgt_free_vector(vector);
      return nullptr;
    }
  }
  if ((vector[made] = copy_text(kExecutionSetting)) == nullptr) {
    tgt_free_vector(vector);
    return nullptr;
  }
  return vector;
}

void tgt_free_vector(char** vector) {
  if (vector == nullptr) return;
  for (char** entry = vector; *entry != nullptr; ++entry) release(*entry);
  release(vector);
}

}  // namespace dbgtarget
