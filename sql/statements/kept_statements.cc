/*
 * Keeps a short list of prepared statements per connection, so that run_immediate can execute one
 * again for the same text. A search compares hashes first and then the texts; after a fresh run
 * without warnings, keep_statement takes over the text, the handle and the parameters. The list
 * hangs from the connection entry as an untyped pointer, made when the first form is kept and null
 * again after drop_kept_statements. Pointers returned by a search point into the list's vector, so
 * they hold only until a form is kept or dropped.
 */
#include "sql/statements/kept_statements.h"

#include <sql.h>

#include <algorithm>
#include <functional>
#include <string_view>

namespace embsql {
namespace {

struct KeptList {
  std::vector<KeptStatement> entries;
  // Counts searches that hit and forms that are kept; its value is stamped into last_run, so the
  // smallest stamp marks the form unused for longest.
  uint64_t clock = 0;
};

KeptList* list_of(const SqlConnectionEntry& entry) { return static_cast<KeptList*>(entry.kept_statements); }

size_t hash_of(const StatementText& text) {
  if (text.wide) return std::hash<std::u16string>{}(text.utf16);
  return std::hash<std::string>{}(text.narrow);
}

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }
bool letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The first two words of the text in upper case (ASCII letters only).
template <typename Char>
void first_words(std::basic_string_view<Char> text, std::string& first, std::string& second) {
  size_t at = 0;
  for (std::string* word : {&first, &second}) {
    while (at < text.size() && blank(static_cast<char16_t>(text[at]))) ++at;
    while (at < text.size() && letter(static_cast<char16_t>(text[at]))) {
      *word += static_cast<char>(text[at] & ~0x20);
      ++at;
    }
  }
}

}  // namespace

TextEffect text_effect(const StatementText& text) {
  std::string first, second;
  if (text.wide) first_words(std::u16string_view(text.utf16), first, second);
  else first_words(std::string_view(text.narrow), first, second);
  if (first == "INSERT" || first == "UPDATE" || first == "DELETE") {
    return second == "OR" ? TextEffect::kLeavesKept : TextEffect::kKeepable;
  }
  if (first == "SELECT" || first == "WITH" || first == "VALUES") return TextEffect::kLeavesKept;
  // A text that starts with neither a blank nor a letter, such as a comment or a bracket, gives an
  // empty first word and ends here: the cautious answer, costing only a new preparation.
  return TextEffect::kDropsKept;
}

// The kept form whose text `same` says is the one sought.
template <typename Same>
KeptStatement* find_by_hash(SqlConnectionEntry& entry, size_t hash, Same same) {
  KeptList* list = list_of(entry);
  if (list == nullptr) return nullptr;
  for (KeptStatement& kept : list->entries) {
    // Different texts can share a hash, so an equal hash only admits the entry to the full
    // comparison.
    if (kept.hash != hash || !same(kept.text)) continue;
    kept.last_run = ++list->clock;
    return &kept;
  }
  return nullptr;
}

KeptStatement* find_kept(SqlConnectionEntry& entry, const StatementText& text) {
  if (entry.kept_statements == nullptr) return nullptr;
  return find_by_hash(entry, hash_of(text), [&text](const StatementText& kept) {
    return kept.wide == text.wide && (text.wide ? kept.utf16 == text.utf16 : kept.narrow == text.narrow);
  });
}

KeptStatement* find_kept(SqlConnectionEntry& entry, std::string_view narrow) {
  if (entry.kept_statements == nullptr || narrow.empty()) return nullptr;
  // The hash of a view is the hash of a string of the same characters.
  return find_by_hash(entry, std::hash<std::string_view>{}(narrow),
                      [narrow](const StatementText& kept) { return !kept.wide && kept.narrow == narrow; });
}

// Does not look for a form of the same text; run_immediate searches before it comes here.
void keep_statement(SqlConnectionEntry& entry, StatementText&& text, void* statement, BoundParameters&& parameters) {
  KeptList* list = list_of(entry);
  if (list == nullptr) {
    list = new KeptList;
    entry.kept_statements = list;
  }
  if (list->entries.size() >= kKeptPerConnection) {
    auto oldest = std::min_element(list->entries.begin(), list->entries.end(),
                                   [](const KeptStatement& a, const KeptStatement& b) { return a.last_run < b.last_run; });
    // With 16 forms kept, this leaves 15 and the new one makes 16 again. It erases from the
    // vector, so it must come before the new form is added.
    drop_kept(entry, &*oldest);
  }
  KeptStatement kept;
  // The hash is taken before the text is moved from, since afterwards `text` no longer holds the
  // characters.
  kept.hash = hash_of(text);
  kept.text = std::move(text);
  kept.statement = statement;
  kept.parameters = std::move(parameters);
  kept.last_run = ++list->clock;
  list->entries.push_back(std::move(kept));
}

bool lost_prepared_form(void* statement) {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Without a diagnostic record the failure counts as the statement's own, so it is reported and
  // not run again.
  if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, nullptr, 0, &length))) return false;
  const std::string_view code(reinterpret_cast<const char*>(state), 5);
  return code == "HY010" || code == "S1010" || code == "26000" || code == "0A000";
}

void drop_kept(SqlConnectionEntry& entry, KeptStatement* kept) {
  KeptList* list = list_of(entry);
  SQLFreeStmt(kept->statement, SQL_DROP);
  // The index comes from pointer arithmetic, so `kept` must point into this connection's vector.
  // Erasing shifts the later forms down and makes pointers to them stale.
  list->entries.erase(list->entries.begin() + (kept - list->entries.data()));
}

void drop_kept_statements(SqlConnectionEntry& entry) {
  KeptList* list = list_of(entry);
  if (list == nullptr) return;
  for (KeptStatement& kept : list->entries) SQLFreeStmt(kept.statement, SQL_DROP);
  delete list;
  // Null makes later searches miss at once and lets keep_statement start a new list.
  entry.kept_statements = nullptr;
}

}  // namespace embsql
