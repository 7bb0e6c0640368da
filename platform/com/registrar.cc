/*
 * Turns a registration script into a tree of roots, keys and values, then writes that tree to the
 * settings store or takes it out again. The text is first cut into tokens with the replacements
 * filled in, and a recursive parser builds the tree from them. Registering and unregistering parse
 * the same script separately, so both need the same replacements to reach the same keys. The store
 * is touched only after the whole parse succeeds. Scripts held in library resources are fetched as
 * text and take the same path.
 */
#include "platform/com/registrar.h"

#include <memory>
#include <optional>

#include "platform/com/server_resources.h"
#include "platform/os/settings/registry.h"

namespace platform::com {
namespace {

using namespace platform::os;

// Keys directly under a root are at depth 1, so a key at depth 32 is the deepest allowed and a
// block under it fails even when empty. The limit also bounds the recursion of write_keys and
// remove_keys, which follow the parsed tree.
constexpr size_t kMaxDepth = 32;

struct ScriptValue {
  std::string name;                     // "" for the key's default value
  bool number = false;
  std::string text;
  uint32_t word = 0;
};

// A key's values and subkeys are kept apart, so their order relative to each other in the script
// is lost. Order within each list stays.
struct ScriptKey {
  enum class Mode { kPlain, kNoRemove, kForceRemove } mode = Mode::kPlain;
  std::string name;
  std::vector<ScriptValue> values;
  std::vector<ScriptKey> keys;
};

struct ScriptRoot {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  std::string prefix;                   // "SOFTWARE\Classes" for HKCR
  std::vector<ScriptKey> keys;
};

struct Token {
  enum class Kind { kWord, kQuoted, kOpen, kClose, kEquals } kind;
  std::string text;
};

// Keeps a view of the script and a reference to the replacements, so both must outlive it. Each
// parser is used for one parse: at_ only moves forward and is not reset.
class Parser {
 public:
  Parser(std::string_view script, const std::vector<std::pair<std::string, std::string>>& replacements)
      : script_(script), replacements_(replacements) {}
  bool parse(std::vector<ScriptRoot>& roots);

 private:
  bool tokenize();
  std::optional<std::string> replaced(std::string_view text) const;
  bool keys(std::vector<ScriptKey>& out, bool allow_values, std::vector<ScriptValue>* values, size_t depth);
  bool value(ScriptValue& out);
  // The pointer stays valid while at_ moves on, because tokens_ does not change once tokenize has
  // returned.
  const Token* peek() const { return at_ < tokens_.size() ? &tokens_[at_] : nullptr; }
  bool take(Token::Kind kind) {
    if (peek() == nullptr || peek()->kind != kind) return false;
    ++at_;
    return true;
  }
  std::string_view script_;
  const std::vector<std::pair<std::string, std::string>>& replacements_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
};

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Replacements are filled in after the text is cut, so a replacement that holds spaces, quotes or
// a brace stays inside its one token and cannot open a block or add a key.
bool Parser::tokenize() {
  size_t i = 0;
  while (i < script_.size()) {
    char c = script_[i];
    if (space(c)) {
      ++i;
    } else if (c == '\'') {
      std::string text;
      // A doubled quote stands for one quote: 'it''s' gives it's. A text whose closing quote never
      // comes fails the whole script.
      for (++i;; ++i) {
        if (i >= script_.size()) return false;
        if (script_[i] == '\'') {
          if (i + 1 < script_.size() && script_[i + 1] == '\'') {
            text += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        text += script_[i];
      }
      auto done = replaced(text);
      if (!done) return false;
      tokens_.push_back({Token::Kind::kQuoted, *done});
    } else if (c == '=') {
      tokens_.push_back({Token::Kind::kEquals, {}});
      ++i;
    } else {
      // The first character is neither space, quote nor equals sign, so the word has at least one
      // character and the outer loop moves on. A brace counts only as a whole word: "a{" is a
      // plain word.
      size_t end = i;
      while (end < script_.size() && !space(script_[end]) && script_[end] != '=' && script_[end] != '\'') ++end;
      std::string_view word = script_.substr(i, end - i);
      i = end;
      if (word == "{") {
        tokens_.push_back({Token::Kind::kOpen, {}});
      } else if (word == "}") {
        tokens_.push_back({Token::Kind::kClose, {}});
      } else {
        auto done = replaced(word);
        if (!done) return false;
        tokens_.push_back({Token::Kind::kWord, *done});
      }
    }
  }
  return true;
}

// Goes through the text once and does not scan inserted values again, so a percent sign inside a
// replacement is kept as it is. "100%%" gives "100%", while a single percent sign or an unknown
// name gives nullopt. If a name was added twice, the first one wins.
std::optional<std::string> Parser::replaced(std::string_view text) const {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    size_t end = text.find('%', i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view name = text.substr(i + 1, end - i - 1);
    if (name.empty()) {
      out += '%';
    } else {
      bool found = false;
      for (const auto& [key, value] : replacements_) {
        if (same_name(key, name)) {
          out += value;
          found = true;
          break;
        }
      }
      if (!found) return std::nullopt;
    }
    // Moves to the closing percent sign, which the loop's own step then passes.
    i = end;
  }
  return out;
}

// Reads the type letter and then the text after it. Both a quoted text and a plain word are
// accepted, for numbers too.
bool Parser::value(ScriptValue& out) {
  const Token* type = peek();
  if (type == nullptr || type->kind != Token::Kind::kWord || (type->text != "s" && type->text != "d")) return false;
  out.number = type->text == "d";
  ++at_;
  const Token* text = peek();
  if (text == nullptr || (text->kind != Token::Kind::kQuoted && text->kind != Token::Kind::kWord)) return false;
  ++at_;
  if (!out.number) {
    out.text = text->text;
    return true;
  }
  // Ten digits are enough for the largest 32-bit number and cannot overflow the 64-bit sum.
  // 4294967295 passes, 4294967296 is refused below, and eleven digits are refused here even if
  // they start with zeros.
  if (text->text.empty() || text->text.size() > 10) return false;
  uint64_t word = 0;
  for (char c : text->text) {
    if (c < '0' || c > '9') return false;
    word = word * 10 + static_cast<uint64_t>(c - '0');
  }
  if (word > UINT32_MAX) return false;
  out.word = static_cast<uint32_t>(word);
  return true;
}

// Reads keys up to a closing brace, which it leaves for the caller to take. Running out of tokens
// gives false, because the callers start at depth 1 and a block left open is an error. `values`
// may be null only when allow_values is false.
bool Parser::keys(std::vector<ScriptKey>& out, bool allow_values, std::vector<ScriptValue>* values, size_t depth) {
  if (depth > kMaxDepth) return false;
  while (const Token* token = peek()) {
    if (token->kind == Token::Kind::kClose) return true;
    if (token->kind != Token::Kind::kWord && token->kind != Token::Kind::kQuoted) return false;
    // Only the bare word starts a value; a quoted 'val' is a key name. Directly under a root the
    // bare word is a key name as well, since values are not allowed there.
    if (allow_values && token->kind == Token::Kind::kWord && token->text == "val") {
      ++at_;
      const Token* name = peek();
      if (name == nullptr || (name->kind != Token::Kind::kWord && name->kind != Token::Kind::kQuoted)) return false;
      ScriptValue made{};
      made.name = name->text;
      ++at_;
      if (!take(Token::Kind::kEquals) || !value(made)) return false;
      values->push_back(std::move(made));
      continue;
    }
    ScriptKey key;
    // These words are modes only when unquoted. Whatever word follows is then taken as the name,
    // even "val".
    if (token->kind == Token::Kind::kWord && (token->text == "NoRemove" || token->text == "ForceRemove")) {
      key.mode = token->text == "NoRemove" ? ScriptKey::Mode::kNoRemove : ScriptKey::Mode::kForceRemove;
      ++at_;
      token = peek();
      if (token == nullptr || (token->kind != Token::Kind::kWord && token->kind != Token::Kind::kQuoted)) return false;
    }
    key.name = token->text;
    // The check sees the name after replacement. child joins names with backslashes, so a name
    // holding one would stand for several levels, and an empty name would give an empty path at
    // the top.
    if (key.name.empty() || key.name.find('\\') != std::string::npos) return false;
    ++at_;
    if (take(Token::Kind::kEquals)) {
      ScriptValue made{};
      if (!value(made)) return false;
      key.values.push_back(std::move(made));
    }
    if (take(Token::Kind::kOpen)) {
      if (!keys(key.keys, true, &key.values, depth + 1) || !take(Token::Kind::kClose)) return false;
    }
    out.push_back(std::move(key));
  }
  return depth == 0;
}

bool Parser::parse(std::vector<ScriptRoot>& roots) {
  if (!tokenize()) return false;
  while (const Token* token = peek()) {
    if (token->kind != Token::Kind::kWord) return false;
    ScriptRoot root{};
    if (token->text == "HKCR" || token->text == "HKEY_CLASSES_ROOT") {
      root.prefix = "SOFTWARE\\Classes";
    } else if (token->text == "HKCU" || token->text == "HKEY_CURRENT_USER") {
      root.root = RegistryRoot::kCurrentUser;
    } else if (token->text != "HKLM" && token->text != "HKEY_LOCAL_MACHINE") {
      return false;
    }
    ++at_;
    if (!take(Token::Kind::kOpen) || !keys(root.keys, false, nullptr, 1) || !take(Token::Kind::kClose)) return false;
    roots.push_back(std::move(root));
  }
  // A script with no roots, such as an empty one, counts as damaged.
  return !roots.empty();
}

std::string child(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "\\" + name;
}

// Deletes the key's subkeys first and then the key itself. A key that cannot be opened counts as
// already gone, so ForceRemove works on a first registration.
RegistryResult remove_tree(const RegistryKey& root, const std::string& path) {
  RegistryKey opened;
  if (open_key(root, path, KeyAccess::kReadWrite, opened) != RegistryResult::kSuccess) return RegistryResult::kSuccess;
  std::string name;
  // Index 0 is asked for each time because every pass removes the subkey found there; a rising
  // index would skip some.
  while (enum_key(opened, 0, name) == RegistryResult::kSuccess) {
    RegistryResult result = remove_tree(root, child(path, name));
    if (result != RegistryResult::kSuccess) return result;
  }
  return delete_key(root, path);
}

// Creates each key before its subkeys and stops at the first failure. What was written up to then
// stays.
bool write_keys(const RegistryKey& root, const std::string& parent, const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& key : keys) {
    std::string path = child(parent, key.name);
    // The old tree must go before create_key, or its leftover values and subkeys would survive the
    // new registration.
    if (key.mode == ScriptKey::Mode::kForceRemove && remove_tree(root, path) != RegistryResult::kSuccess) return false;
    RegistryKey made;
    if (create_key(root, path, KeyAccess::kReadWrite, made, nullptr) != RegistryResult::kSuccess) return false;
    for (const ScriptValue& value : key.values) {
      // A number is stored as its four bytes in memory order. A text is stored with a closing zero
      // byte, so "abc" takes four bytes.
      std::string bytes = value.number ? std::string(reinterpret_cast<const char*>(&value.word), 4)
                                       : value.text + std::string(1, '\0');
      if (set_value(made, value.name, value.number ? kValueNumber : kValueString, bytes) != RegistryResult::kSuccess) {
        return false;
      }
    }
    if (!write_keys(root, path, key.keys)) return false;
  }
  return true;
}

// Undoes write_keys from the last key to the first and from the inside out, so that a parent can
// be found empty once its subkeys are gone. A key that cannot be opened is skipped with everything
// below it.
void remove_keys(const RegistryKey& root, const std::string& parent, const std::vector<ScriptKey>& keys) {
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    std::string path = child(parent, key->name);
    RegistryKey opened;
    if (open_key(root, path, KeyAccess::kReadWrite, opened) != RegistryResult::kSuccess) continue;
    remove_keys(root, path, key->keys);
    // This comes after the recursion, so a NoRemove key stays with its values while its subkeys
    // are still handled.
    if (key->mode == ScriptKey::Mode::kNoRemove) continue;
    for (const ScriptValue& value : key->values) delete_value(opened, value.name);
    std::string name;
    StoredValue left;
    // The key goes only if both lists are reported as finished. A subkey or value the script did
    // not name keeps it, and so does any other error.
    if (enum_key(opened, 0, name) == RegistryResult::kNoMoreItems &&
        enum_value(opened, 0, left) == RegistryResult::kNoMoreItems) {
      delete_key(root, path);
    }
  }
}

// Creates the prefix key if it is not there yet. On failure it returns a default key, which
// register_script detects by its `open` member.
RegistryKey base_of(const ScriptRoot& root) {
  RegistryKey top = registry_root(root.root);
  if (root.prefix.empty()) return top;
  RegistryKey below;
  if (create_key(top, root.prefix, KeyAccess::kReadWrite, below, nullptr) != RegistryResult::kSuccess) return {};
  return below;
}

std::string script_of(const std::string& path, uint32_t id, std::string_view type) {
  std::span<const uint8_t> bytes = find_typed_resource(path, type, id);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

Result Registrar::register_script(std::string_view script) {
  std::vector<ScriptRoot> roots;
  if (!Parser(script, replacements_).parse(roots)) return kFailed;
  for (const ScriptRoot& root : roots) {
    RegistryKey base = base_of(root);
    if (!base.open || !write_keys(base, "", root.keys)) return kFailed;
  }
  return kOk;
}

// Only a script that does not parse gives kFailed. Keys that are already gone or cannot be removed
// still end in kOk.
Result Registrar::unregister_script(std::string_view script) {
  std::vector<ScriptRoot> roots;
  if (!Parser(script, replacements_).parse(roots)) return kFailed;
  for (const ScriptRoot& root : roots) {
    RegistryKey top = registry_root(root.root);
    RegistryKey base = top;
    // Opens the prefix rather than using base_of, which would create it just to remove things from
    // it.
    if (!root.prefix.empty() && open_key(top, root.prefix, KeyAccess::kReadWrite, base) != RegistryResult::kSuccess) {
      continue;
    }
    remove_keys(base, "", root.keys);
  }
  return kOk;
}

Result Registrar::register_resource(const std::string& path, uint32_t id, std::string_view type) {
  std::string script = script_of(path, id, type);
  return script.empty() ? kFailed : register_script(script);
}

Result Registrar::unregister_resource(const std::string& path, uint32_t id, std::string_view type) {
  std::string script = script_of(path, id, type);
  return script.empty() ? kFailed : unregister_script(script);
}

}  // namespace platform::com
