/*
 * Builds an expression tree from the session scanner's tokens by operator priority. run() reads
 * one token at a time and take() hands it to a handler, chosen largely by operand_, which is true
 * while an operand is required. attach() hangs operands and prefixes under current_; link() puts
 * infix and postfix operators in by climbing from current_ towards the root, completing the nodes
 * it passes. levels_ holds the open parentheses, which stop that climb. finish() completes what is
 * left and runs the whole-tree checks. Any status but 0 ends the parse and frees the tree.
 */
#include "debugger/engine/operands/syntax/expression_parser.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "debugger/engine/operands/syntax/expression_checks.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/operands/syntax/token_scanner.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kEmptyOperand = 12610;
constexpr uint16_t kBadBlockForm = 12611;
constexpr uint16_t kLostLevel = 12614;

constexpr size_t kMaxLevels = 49;      // open parentheses
constexpr uint16_t kMaxQualifiers = 49;  // OF / IN per name
constexpr uint16_t kMaxSubscripts = 7;

bool is_operator(const scan_token& t, uint8_t code) { return t.kind == kTokenOperator && t.code == code; }
bool is_name(const scan_token& t) { return t.kind == kTokenWord && (t.code == kTokName || t.code == kTokNational); }
bool is_edit_word(const scan_token& t) { return t.kind == kTokenWord && t.code == kTokEditWord; }
bool is_figurative(const scan_token& t) { return t.kind == kTokenLiteral && t.code >= kTokZero && t.code <= kTokNulls; }
bool is_literal(const scan_token& t) { return t.kind == kTokenLiteral && !is_figurative(t); }
bool is_numeric(const scan_token& t) { return is_literal(t) && (t.code == kTokFixed || t.code == kTokFloat); }

// Depends on the token codes ascending from the zero words to the NULL words: each test takes what
// the ones before it left over.
uint16_t figurative_code(uint8_t token) {
  if (token <= kTokZeroes) return 0;
  if (token <= kTokSpaces) return 1;
  if (token <= kTokQuotes) return 4;
  if (token <= kTokLowValues) return 3;
  if (token <= kTokHighValues) return 2;
  return 5;  // NULL
}

// Where the last operand piece came from: what may follow it.
enum class piece : uint8_t { none, name, literal, figurative, subscripts, refmod, group, class_name, class_literal };
// What the next operand must be.
enum class need : uint8_t { any, data_name, class_operand, relative_number };

// Kinds of open parentheses.
enum : uint8_t { kLevelTop = 0, kLevelGroup = 2, kLevelAfterSubscripts = 3, kLevelAfterRefmod = 4, kLevelAfterName = 5 };

struct level {
  expr_node* node;
  uint8_t kind;
  uint16_t items = 0;        // subscripts (or the positions before a colon)
  uint16_t colons = 0;
  uint16_t after_colon = 0;  // items after the colon
  bool relation = false;     // a relation completed since the last AND / OR
};

class expression_parse {
 public:
  explicit expression_parse(uint16_t code) : code_(code) {}

  int run(expr_node** tree) {
    *tree = nullptr;
    // The root has its own node kind, so node_is() never matches it, and the whole expression
    // becomes its right child.
    root_ = make(kNodeRoot, 0, kOpRoot);
    if (root_ == nullptr) return 100;
    current_ = root_;
    levels_.push_back(level{root_, kLevelTop});
    int status = 0;
    for (;;) {
      if ((status = read(&token_)) != 0) break;
      if (token_is_end(token_)) {
        status = finish();
        break;
      }
      if ((status = take()) != 0) break;
      // Does nothing when literal_node() has moved the value into the tree, as that sets the
      // token's pointer to null.
      drop_value(&token_);
    }
    drop_value(&token_);
    if (status != 0) {
      opr_free_expr(root_);
      return status;
    }
    *tree = root_;
    // An "=" counts as an assignment only as the topmost operator.
    if (equals_ == 1 && node_is(root_->right, kOpAssign)) return kAssignment;
    return relation_seen_ ? kCondition : kNoExpression;
  }

 private:
  // ---- tokens and nodes ----
  static int read(scan_token* token) {
    *token = {};
    return opr_next_token(token);
  }
  static void drop_value(scan_token* token) {
    if (token->value != nullptr) svc_free(token->value);
    token->value = nullptr;
  }
  // The token read ahead goes back to the scanner.
  static void push_back(scan_token* token) {
    drop_value(token);
    ++ses_operand().scanner->pushed;
  }
  expr_node* make(uint16_t kind, uint8_t priority, uint8_t op) {
    auto* made = static_cast<expr_node*>(svc_alloc(sizeof(expr_node), kWorkPool, 1, 0));
    if (made == nullptr) return nullptr;
    made->kind_code = kExprNodeRecord;
    made->flags = kParsedNode;
    made->node_kind = kind;
    made->priority = priority;
    made->op = op;
    return made;
  }

  bool data_form() const { return expr_data_form(code_); }
  int syntax() const { return expr_syntax_error(code_); }
  int refuse(uint16_t number) const {
    svc_add_message(number, "");
    return 1;
  }
  static int refuse_text(uint16_t number, const char* text) {
    svc_add_message(number, "%.*s", static_cast<int>(std::strlen(text)), text);
    return 1;
  }
  static int refuse_token(uint16_t number, const scan_token& t) {
    svc_add_message(number, "%.*s", static_cast<int>(t.length), t.text);
    return 1;
  }
  // The text from the token to the end of the scanner's text.
  static int refuse_rest(uint16_t number, const scan_token& t) {
    const counted_text* text = ses_operand().scanner->text;
    // The token's text points into the scanner's text, so the difference is what remains from the
    // token on.
    const char* end = text_bytes(text) + text->length;
    svc_add_message(number, "%.*s", static_cast<int>(end - t.text), t.text);
    return 1;
  }

  level& innermost() { return levels_.back(); }
  // The parentheses after a data name, a subscript list or a reference
  // modification: a subscript list or a reference modification.
  bool in_subscripts() const { return levels_.back().kind >= kLevelAfterSubscripts; }
  // Whether the operand slot being filled is an item of the innermost list.
  bool at_list_item() const {
    return in_subscripts() && (current_ == levels_.back().node || node_is(current_, kOpList) ||
                               node_is(current_, kOpColon));
  }
  // FUNCTION LENGTH and LENGTH OF share the operator kOpLength. Membership in functions_ is what
  // tells them apart, so a function node must be entered there as soon as it is made.
  bool is_function(const expr_node* node) const {
    return std::find(functions_.begin(), functions_.end(), node) != functions_.end();
  }
  bool is_length_of(const expr_node* node) const { return node_is(node, kOpLength) && !is_function(node); }

  // ---- linking ----
  // An operand or a prefix operator: the right child of the current node.
  void attach(expr_node* node) {
    // Overwrites the right child, so it may be called only while operand_ is true and that slot is
    // empty.
    node->parent = current_;
    current_->right = node;
    current_ = node;
  }
  static uint8_t climb_priority(const expr_node* node) {
    // A closed parenthesis is stored with priority 0 but climbs as 33, the priority of a name or
    // literal, so that the next operator takes it over as one finished operand.
    return is_closed_paren(node->op) && node->node_kind == kNodeOperator ? 33 : node->priority;
  }
  bool open_level(const expr_node* node) const {
    for (const level& l : levels_)
      if (l.node == node) return true;
    return false;
  }
  // An infix or postfix operator: climb while the nodes bind at least as
  // strongly, completing each; the new node takes over the right subtree
  // of the node where the climb stops (the data name of an EDIT link).
  int link(expr_node* node) {
    // Worked through for A OF B(1): the "(" comes with priority 28 and current_ is B. The climb
    // passes B (33) and OF (29) and stops at the root, so the parenthesis gets all of A OF B as
    // its left side. An OF that follows another passes it in the same way (29 against 29), which
    // makes chains lean left.
    expr_node* at = current_;
    while (at != root_ && at != edit_ && !open_level(at) && climb_priority(at) >= node->priority) {
      if (const int status = opr_check_node(at, code_); status != 0) {
        // The new node is not in the tree yet, so run() would not free it.
        svc_free(node);
        return status;
      }
      at = at->parent;
    }
    expr_node** slot = at == edit_ ? &at->left : &at->right;
    node->left = *slot;
    if (node->left != nullptr) node->left->parent = node;
    *slot = node;
    node->parent = at;
    current_ = node;
    return 0;
  }
  // `priority` steers the climb now; `linked_priority` is what later operators compare with. An
  // opening parenthesis climbs with 28, past names and OF, but stays behind with 1. Once linked,
  // the node waits for its right operand.
  int link_new(uint8_t priority, uint8_t op, uint8_t linked_priority) {
    expr_node* node = make(kNodeOperator, priority, op);
    if (node == nullptr) return 100;
    if (const int status = link(node); status != 0) return status;
    node->priority = linked_priority;
    operand_ = true;
    return 0;
  }
  // An operator where an operand is required: the incomplete node before
  // it, or the operator's own missing left operand.
  int missing_operand(uint8_t op) {
    // Nothing stands before the operator in this level, so its own left operand is missing.
    // Otherwise the fault lies with the unfinished node at current_, and opr_check_node() words
    // the message; syntax() covers nodes it passes, such as a colon.
    if (current_ == root_ || current_ == innermost().node) {
      if (data_form() && op != kOpArrow) return syntax();
      return refuse_text(55, expr_operator_name(op));
    }
    const int status = opr_check_node(current_, code_);
    return status != 0 ? status : syntax();
  }
  // The EDIT operand ends at a relation, AND, OR or "=" of its own level.
  void end_edit() {
    // The level count keeps a subscript list inside the EDIT operand from ending it.
    if (edit_ == nullptr || edit_depth_ != levels_.size()) return;
    // While open, the link stops every climb whatever its priority. Raised from 4 to 29 and no
    // longer in edit_, it is passed by a following relation, which then takes the whole EDIT
    // operand as its left side.
    edit_->priority = 29;
    current_ = edit_;
    edit_ = nullptr;
  }

  // ---- the subscript message ----
  const name_record* list_name() const { return expr_name_of(expr_spine_name(levels_.back().node->left)); }
  int name_message(uint16_t number, const name_record* name) const {
    if (name == nullptr) return syntax();
    svc_add_message(number, "%.*s", static_cast<int>(name->length), name_bytes(name));
    return 1;
  }
  int count_message(uint16_t number, uint32_t count) const {
    const name_record* name = list_name();
    if (name == nullptr) return syntax();
    svc_add_message(number, "%.*s%u", static_cast<int>(name->length), name_bytes(name), count);
    return 1;
  }
  // A colon still to come in these parentheses (outside quotes) makes the
  // list a reference modification whose leftmost position is wrong.
  static bool colon_follows() {
    const scanner_state* state = ses_operand().scanner;
    const char* text = text_bytes(state->text);
    int depth = 0;
    // Starts at the scanner's position. For A("x":2), refused at "x", the first character met at
    // depth 0 is the colon, so the message is 4361. A ")" at depth 0 closes the list itself and
    // ends the search, and so does a quote that is never closed.
    for (uint32_t at = state->position; at < state->text->length; ++at) {
      const char ch = text[at];
      if (ch == '\'' || ch == '"') {
        const char* close = static_cast<const char*>(std::memchr(text + at + 1, ch, state->text->length - at - 1));
        if (close == nullptr) return false;
        at = static_cast<uint32_t>(close - text);
      } else if (ch == '(') {
        ++depth;
      } else if (ch == ')') {
        if (depth-- == 0) return false;
      } else if (ch == ':' && depth == 0) {
        return true;
      }
    }
    return false;
  }
  int subscript_message() {
    const level& l = levels_.back();
    if (l.colons != 0) return name_message(4362, list_name());
    if (colon_follows()) return refuse(4361);
    return count_message(4367, std::max<uint32_t>(1, l.items + (operand_ && current_ != l.node ? 0 : 0)));
  }

  // ---- operands ----
  // An operand after an operand: an item of a subscript list, else wrong.
  int next_item() {
    if (!in_subscripts()) return syntax();
    level& l = innermost();
    if (l.colons != 0) return name_message(4362, list_name());
    // With seven items in the list the next operand is refused as number 8.
    if (l.items >= kMaxSubscripts) return count_message(4367, l.items + 1u);
    // Two operands in a row inside a list get a list node between them. Linking it sets operand_
    // again, so the caller can go on as if an operator had been written.
    if (const int status = link_new(2, kOpList, 2); status != 0) return status;
    ++l.items;
    need_ = need::any;
    return 0;
  }
  void count_item() {
    level& l = innermost();
    if (!in_subscripts()) return;
    // Counts only the first item; next_item() counts the others. An operand under OF or a sign
    // belongs to an item already counted.
    if (current_ == l.node) l.items = 1;
    else if (node_is(current_, kOpColon)) ++l.after_colon;
  }

  int leaf(scan_token& t) {
    const bool literal = is_literal(t) || is_figurative(t);
    if (need_ == need::data_name && !is_name(t)) return syntax();
    if (need_ == need::class_operand && !is_name(t) &&
        !(is_literal(t) && (t.code == kTokAlphanumeric || t.code == kTokNationalLiteral)))
      return syntax();
    if (need_ == need::relative_number) {
      // After the sign of a relative subscript only an unsigned fixed number will do: I + 1 is
      // accepted, I + J is not. For a plain list item the test below lets a leading "+" through
      // and refuses a leading "-".
      if (!is_literal(t) || t.code != kTokFixed || t.text[0] == '+' || t.text[0] == '-') return subscript_message();
    } else if (at_list_item() && literal &&
               (!is_literal(t) || t.code != kTokFixed || t.text[0] == '-')) {
      return subscript_message();
    }
    if (literal) {
      if (node_is(current_, kOpAddress) && is_literal(t)) return refuse_token(4373, t);
      // LENGTH OF takes no literal at all, so the next test meets only the function forms, which
      // accept alphanumeric, national and hexadecimal literals.
      if (is_length_of(current_)) return refuse_text(4379, "LENGTH OF");
      if (node_is(current_, kOpLength) && is_literal(t) && t.code != kTokAlphanumeric &&
          t.code != kTokNationalLiteral && t.code != kTokHex)
        return refuse_token(4374, t);
      // Of the figurative constants only the zero words may carry a sign.
      if ((node_is(current_, kOpNegate) || node_is(current_, kOpUnaryPlus)) && is_figurative(t) && t.code > kTokZeroes)
        return refuse_text(58, expr_operator_name(current_->op));
    }
    // Has to run before attach(), because it reads the open slot from current_.
    count_item();
    expr_node* node = is_name(t) ? name_node(t) : literal_node(t);
    if (node == nullptr) return 100;
    attach(node);
    operand_ = false;
    if (is_name(t)) {
      // A name required by OF, "::" or "->" continues the operand, so the qualifier count, the AS
      // mark and the first name are kept. For that reason a second AS in A AS X::B AS Y is still
      // noticed.
      if (need_ == need::any) {
        qualifiers_ = 0;
        as_seen_ = false;
        first_name_ = node;
      }
      last_ = need_ == need::class_operand ? piece::class_name : piece::name;
    } else {
      last_ = need_ == need::class_operand ? piece::class_literal
              : is_figurative(t)            ? piece::figurative
                                            : piece::literal;
    }
    need_ = need::any;
    all_ = false;
    return 0;
  }
  expr_node* name_node(const scan_token& t) {
    auto* ref = static_cast<data_ref*>(svc_alloc(sizeof(data_ref), kWorkPool, 1, 0));
    if (ref == nullptr) return nullptr;
    ref->kind_code = kDataRefRecord;
    if (all_) ref->ref_flags[0] |= kRefWithAll;
    ref->name = svc_make_name(static_cast<uint16_t>(t.length), 0, t.text, kWorkPool);
    expr_node* node = ref->name == nullptr ? nullptr : make(kNodeDataRef, 33, t.code);
    if (node == nullptr) {
      // The node comes last, so on failure only the name and the reference are there to be freed.
      if (ref->name != nullptr) svc_free(ref->name);
      svc_free(ref);
      return nullptr;
    }
    node->payload = ref;
    return node;
  }
  expr_node* literal_node(scan_token& t) {
    expr_node* node = make(kNodeValue, 33, t.code);
    if (node == nullptr) return nullptr;
    if (is_figurative(t)) {
      auto* value = static_cast<value_figurative*>(svc_alloc(sizeof(value_figurative), kWorkPool, 1, 0));
      if (value == nullptr) {
        svc_free(node);
        return nullptr;
      }
      value->kind = kValueFigurative;
      value->figurative = figurative_code(t.code);
      node->payload = value;
      return node;
    }
    node->payload = t.value;
    // The node owns the value from here on; without this line run() would free it a second time.
    t.value = nullptr;
    if (all_) mark_all(node->payload);
    return node;
  }
  static void mark_all(void* value) {
    uint32_t kind;
    // The kind is read from the record's first four bytes, as its type is not known before.
    // Whatever is not text, national or bytes is treated as digits.
    std::memcpy(&kind, value, sizeof kind);
    if (kind == kValueText) static_cast<value_text*>(value)->all = 1;
    else if (kind == kValueNational) static_cast<value_national*>(value)->all = 1;
    else if (kind == kValueBytes) static_cast<value_bytes*>(value)->all = 1;
    else static_cast<value_digits*>(value)->all = 1;
  }

  // EDIT-word OF name: a link node with the word on its right and the
  // data name on its left.
  int edit_operand(const scan_token& word) {
    if (need_ != need::any) return need_ == need::data_name ? refuse(3904) : syntax();
    if (at_list_item()) return subscript_message();
    // Two tokens are read ahead here and never given back: OF or IN, then the data name. Further
    // qualifiers arrive through the main loop.
    scan_token of{}, name{};
    int status = read(&of);
    if (status != 0) return status;
    if (!is_operator(of, kOpOf) && !is_operator(of, kOpIn)) {
      drop_value(&of);
      return refuse_token(4379, word);
    }
    if ((status = read(&name)) != 0) return status;
    if (!is_name(name)) {
      drop_value(&name);
      return refuse_token(4379, word);
    }
    expr_node* edit = name_node(word);
    if (edit == nullptr) return 100;
    // Replaces the token code, so that check_object() can recognise the word by this operator.
    edit->op = kOpEditWord;
    expr_node* named = name_node(name);
    expr_node* link_node = make(kNodeOperator, 4, kOpEditLink);
    // None of the three pieces hangs in the tree yet, so each must be freed here.
    if (named == nullptr || link_node == nullptr) {
      opr_free_expr(edit);
      if (named != nullptr) opr_free_expr(named);
      if (link_node != nullptr) svc_free(link_node);
      return 100;
    }
    count_item();
    attach(link_node);
    link_node->right = edit;
    edit->parent = link_node;
    link_node->left = named;
    named->parent = link_node;
    // Building goes on at the data name, not at the link. When "OF B" follows the name A, the
    // climb passes A and stops at edit_, and link() uses the left slot: the link then holds A OF B
    // on its left and still has the word on its right.
    current_ = named;
    edit_ = link_node;
    edit_word_ = edit;
    edit_depth_ = levels_.size();
    operand_ = false;
    last_ = piece::name;
    qualifiers_ = 0;
    first_name_ = named;
    return 0;
  }

  int all_operand(const scan_token& t) {
    if (data_form()) return syntax();
    scan_token after{};
    if (const int status = read(&after); status != 0) return status;
    int status = 0;
    if (is_numeric(after)) status = refuse_token(5040, after);
    else if (is_edit_word(after)) {
      svc_add_message(5040, "%.*s%.*s", 4, "ALL ", static_cast<int>(after.length), after.text);
      status = 1;
    } else if (!is_literal(after) && !is_figurative(after) && after.kind != kTokenWord) {
      status = refuse_rest(5040, t);
    }
    if (status != 0) {
      drop_value(&after);
      return status;
    }
    // The operand is only looked at here. It comes again as the next token, and leaf() applies and
    // clears all_.
    push_back(&after);
    all_ = true;
    return 0;
  }

  int open_group() {
    // levels_ also holds the top level, so 49 open parentheses make a size of 50 and the fiftieth
    // is refused.
    if (levels_.size() > kMaxLevels) return refuse(4368);
    expr_node* node = make(kNodeOperator, 1, kOpOpen);
    if (node == nullptr) return 100;
    count_item();
    attach(node);
    levels_.push_back(level{node, kLevelGroup});
    return 0;
  }

  int function_operand(const scan_token& t) {
    const char* text = t.code == kTokAddr ? "ADDR" : t.code == kTokLength ? "LENGTH" : "LENG";
    // Length functions have extra limits: they may stand neither under an address operator nor
    // directly inside another function.
    if (t.code != kTokAddr) {
      if (node_is(current_, kOpAddress)) return refuse_token(4373, t);
      if (is_function(current_)) return refuse_token(4374, t);
    }
    if (is_length_of(current_)) return refuse_text(4379, "LENGTH OF");
    if (need_ != need::any) return syntax();
    if (at_list_item()) return subscript_message();
    scan_token paren{};
    if (const int status = read(&paren); status != 0) return status;
    if (!is_operator(paren, kOpOpen)) {
      drop_value(&paren);
      return refuse_text(4372, text);
    }
    // The parenthesis becomes a group and the function node hangs inside it: FUNCTION ADDR(X) is
    // group(ADDR(X)). The ")" therefore closes the group, and opr_check_expression_use() looks for
    // exactly this shape.
    if (const int status = open_group(); status != 0) return status;
    expr_node* node = make(kNodeOperator, 24, t.code == kTokAddr ? kOpAddress : kOpLength);
    if (node == nullptr) return 100;
    if (t.code == kTokLength) node->flags |= kCharacterLengths;
    attach(node);
    functions_.push_back(node);
    return 0;
  }

  int length_of() {
    if (node_is(current_, kOpAddress)) return refuse_text(4373, "LENGTH OF");
    if (is_function(current_)) return refuse_text(4374, "LENGTH OF ");
    if (is_length_of(current_)) return refuse_text(4379, "LENGTH OF");
    if (need_ != need::any) return syntax();
    if (at_list_item()) return subscript_message();
    expr_node* node = make(kNodeOperator, 24, kOpLength);
    if (node == nullptr) return 100;
    count_item();
    attach(node);
    return 0;
  }

  int unary_sign(uint8_t token_code) {
    if (need_ == need::relative_number || at_list_item()) return subscript_message();
    if (need_ != need::any) return syntax();
    // In the data forms a sign needs a parenthesis around it.
    if (data_form() && levels_.size() == 1) return syntax();
    // Priority 24 lies below that of "(" (28), so in -A(1) the climb stops at the sign and the
    // subscripts go to A, not to the negated value.
    expr_node* node = make(kNodeOperator, 24, token_code == kOpPlus ? kOpUnaryPlus : kOpNegate);
    if (node == nullptr) return 100;
    attach(node);
    return 0;
  }

  // ---- operators ----
  int open_paren() {
    uint8_t kind = kLevelAfterName;
    switch (last_) {
      case piece::literal: case piece::figurative:
        if (data_form()) return refuse(3904);
        return refuse_text(48, "(");
      case piece::class_name: case piece::class_literal: return refuse(3904);
      case piece::group: return refuse_text(48, "(");
      // Only parentheses directly after a name may become a subscript list. In A(1)(2:3) the
      // second pair gets this kind, and close_paren() refuses it unless it holds a colon.
      case piece::subscripts: kind = kLevelAfterSubscripts; break;
      case piece::refmod: kind = kLevelAfterRefmod; break;
      default: break;
    }
    if (levels_.size() > kMaxLevels) return refuse(4368);
    if (const int status = link_new(28, kOpOpen, 1); status != 0) return status;
    levels_.push_back(level{current_, kind});
    need_ = need::any;
    return 0;
  }

  int close_paren() {
    if (levels_.size() == 1) return syntax();
    // A copy, not a reference, because it is still read after pop_back().
    level l = innermost();
    if (operand_) {
      if (current_ == l.node) return syntax();  // empty parentheses
      // A colon with nothing after it is allowed: A(2:) leaves the length out.
      if (!node_is(current_, kOpColon)) return missing_operand(kOpClose);
    }
    // An EDIT operand begun inside these parentheses must end before the level goes, as end_edit()
    // compares the level count.
    end_edit();
    for (expr_node* at = current_; at != l.node; at = at->parent) {
      // Every node of a level has the level's node above it. Running out of parents means the tree
      // and levels_ no longer agree.
      if (at == nullptr) svc_abort(kLostLevel);
      if (const int status = opr_check_node(at, code_); status != 0) return status;
    }
    expr_node* node = l.node;
    // The node keeps its place; only its operator is settled now, since a colon may appear
    // anywhere up to the ")".
    node->priority = 0;
    piece made = piece::group;
    if (l.kind == kLevelGroup) {
      node->op = kOpGroup;
    } else if (l.colons != 0) {
      if (l.kind == kLevelAfterRefmod) return name_message(4376, list_name());
      node->op = kOpRefmod;
      made = piece::refmod;
    } else {
      if (l.kind != kLevelAfterName) return syntax();
      node->op = kOpSubscripts;
      made = piece::subscripts;
    }
    levels_.pop_back();
    // A condition in parentheses counts as the relation of the level around it. Without this the
    // AND in (A = B) AND C = D would be refused.
    if (l.relation && l.kind == kLevelGroup) innermost().relation = true;
    current_ = node;
    operand_ = false;
    last_ = made;
    need_ = need::any;
    return 0;
  }

  int colon() {
    if (!in_subscripts()) return code_ == kExprLink || data_form() ? refuse(3904) : refuse_text(48, ":");
    level& l = innermost();
    if (operand_ && current_ == l.node) return name_message(4359, list_name());
    if (operand_) return missing_operand(kOpColon);
    if (l.colons != 0) return syntax();
    // A reference modification has a single leftmost position: A(1 2:3) arrives here with two
    // items and is refused.
    if (l.items > 1) return count_message(4367, l.items);
    // Priority 4 passes a relative position, so in A(I + 1:3) the colon gets I + 1 as its left
    // side.
    if (const int status = link_new(4, kOpColon, 3); status != 0) return status;
    l.colons = 1;
    need_ = need::any;
    return 0;
  }

  int qualifier(uint8_t op) {
    if (operand_) return need_ == need::data_name ? syntax() : missing_operand(op);
    if (as_seen_ && (last_ == piece::class_name || last_ == piece::class_literal))
      return refuse(last_ == piece::class_name ? 4392 : 4391);
    if (last_ != piece::name) return refuse(3904);
    // The count covers one name: with 49 qualifiers taken, the fiftieth OF or IN is refused.
    // first_name_ is set by then, because a qualifier is counted only after a name.
    if (qualifiers_ >= kMaxQualifiers) {
      const name_record* name = expr_name_of(first_name_);
      svc_add_message(4353, "%.*s%.*s", static_cast<int>(name->length), name_bytes(name), 2, "49");
      return 1;
    }
    ++qualifiers_;
    if (const int status = link_new(29, op, 29); status != 0) return status;
    need_ = need::data_name;
    return 0;
  }

  int as_clause() {
    if (operand_) {
      if (node_is(current_, kOpOf) || node_is(current_, kOpIn)) return refuse_token(4378, token_);
      return missing_operand(kOpAs);
    }
    if (edit_ != nullptr) return refuse_token(4385, edit_token());
    if (as_seen_) return refuse(4391);
    if (last_ != piece::name && last_ != piece::subscripts) return refuse(3904);
    as_seen_ = true;
    // AS has 27 and "::" has 26, so in A AS X::B the AS node is finished first and becomes the
    // left side of "::".
    if (const int status = link_new(27, kOpAs, 27); status != 0) return status;
    need_ = need::class_operand;
    return 0;
  }

  int object_data() {
    if (operand_) return need_ == need::data_name ? syntax() : missing_operand(kOpObject);
    if (edit_ != nullptr) return refuse_token(4385, edit_token());
    if (last_ != piece::name && last_ != piece::subscripts && last_ != piece::class_name &&
        last_ != piece::class_literal)
      return refuse(3904);
    // Each object level has its own allowance of qualifiers. as_seen_ is left alone, so one AS
    // serves the whole chain.
    qualifiers_ = 0;
    if (const int status = link_new(26, kOpObject, 26); status != 0) return status;
    need_ = need::data_name;
    return 0;
  }

  int arrow() {
    if (operand_) {
      if (current_ == root_ || current_ == innermost().node) {
        return refuse_text(55, "->");
      }
      return missing_operand(kOpArrow);
    }
    if (last_ == piece::literal || last_ == piece::figurative || last_ == piece::class_literal) return syntax();
    // The left spine leads from the reference modification back to the data name for the message.
    if (last_ == piece::refmod) return name_message(4377, expr_name_of(expr_spine_name(current_)));
    if (const int status = link_new(28, kOpArrow, 28); status != 0) return status;
    need_ = need::data_name;
    return 0;
  }

  // "+" or "-" after an operand: a relative subscript after a data name.
  int binary_sign(uint8_t op) {
    // Only a data name directly before the sign qualifies. In A(I + 1 + 2) the second sign follows
    // a literal and is refused. The item count stays as it is, since the number belongs to the
    // same subscript.
    if (in_subscripts() && last_ == piece::name && need_ == need::any) {
      if (const int status = link_new(21, op, 21); status != 0) return status;
      need_ = need::relative_number;
      return 0;
    }
    if (in_subscripts()) return subscript_message();
    // In SET a sign before the "=" has a message of its own.
    if (code_ == kExprSet && equals_ == 0) return refuse(51);
    return syntax();
  }

  int arithmetic() {
    if (in_subscripts()) return subscript_message();
    if (code_ == kExprSet && equals_ == 0) return refuse(51);
    return syntax();
  }

  // The relation starting at `first`, in any of its spellings: its
  // operator code and priority.
  int relation_code(const scan_token& first, uint8_t* op, uint8_t* priority) {
    *priority = 19;
    uint8_t code = first.code;
    bool through_not = false;
    scan_token t = first;
    // The copy must not share the value: it still belongs to the caller's token, and
    // drop_value(&t) below would free it twice.
    t.value = nullptr;
    scan_token next{};
    if (first.kind == kTokenIsNotAll && first.code == kTokIs) {
      if (const int status = read(&next); status != 0) return status;
      t = next;
      next.value = nullptr;
      if (t.kind == kTokenIsNotAll && t.code == kTokNot) {
        code = kTokNot;
      } else if (t.kind == kTokenOperator && (is_relation(t.code) || t.code == kOpAssign)) {
        code = t.code;
        if (code == kOpAssign || code == kOpEqual) *priority = 18;
      } else {
        drop_value(&t);
        return syntax();
      }
    }
    if (code == kTokNot) {
      *priority = 18;
      through_not = true;
      if (const int status = read(&t); status != 0) return status;
      // NOT is folded into the opposite relation, so the tree holds no NOT node: NOT < becomes >=
      // and IS NOT > becomes <=.
      if (is_operator(t, kOpLess)) code = kOpGreaterEqual;
      else if (is_operator(t, kOpGreater)) code = kOpLessEqual;
      else if (is_operator(t, kOpAssign) || is_operator(t, kOpEqual)) code = kOpNotEqual;
      else {
        drop_value(&t);
        return syntax();
      }
    }
    if (code == kOpAssign) code = kOpEqual;
    // Joins "< OR =" into one operator. After NOT this is not tried, so an OR there stays a token
    // of its own.
    if (!through_not && (code == kOpLess || code == kOpGreater)) {
      if (const int status = read(&next); status != 0) return status;
      if (is_operator(next, kOpOr)) {
        scan_token equal{};
        if (const int status = read(&equal); status != 0) return status;
        const bool ok = is_operator(equal, kOpEqual);
        drop_value(&equal);
        if (!ok) return syntax();
        code = code == kOpLess ? kOpLessEqual : kOpGreaterEqual;
      } else {
        // The token read ahead was the right operand or an error, and the main loop must see it.
        push_back(&next);
      }
    }
    *op = code;
    return 0;
  }

  int relation(const scan_token& t) {
    if (data_form()) return refuse(3904);
    if (code_ == kExprSet) return refuse(3840);
    if (operand_ && t.kind == kTokenIsNotAll) return syntax();
    if (operand_) return missing_operand(t.code == kOpAssign ? static_cast<uint8_t>(kOpEqual) : t.code);
    uint8_t op = 0, priority = 19;
    if (const int status = relation_code(t, &op, &priority); status != 0) return status;
    // Tested after all words of the relation are read, so the message names the full operator. The
    // second "=" of A = B = C ends here; AND or OR clears the mark.
    if (innermost().relation) return refuse_text(4608, expr_operator_name(op));
    // Must come before link(), which would otherwise stop at the open EDIT link and put the
    // relation inside it.
    end_edit();
    expr_node* node = make(kNodeOperator, priority, op);
    if (node == nullptr) return 100;
    if (const int status = link(node); status != 0) return status;
    innermost().relation = true;
    relation_seen_ = true;
    operand_ = true;
    need_ = need::any;
    return 0;
  }

  int assignment() {
    if (operand_) return missing_operand(kOpAssign);
    // Counted over the whole text, whatever the parentheses.
    if (++equals_ > 1) return refuse(52);
    end_edit();
    if (const int status = link_new(6, kOpAssign, 5); status != 0) return status;
    need_ = need::any;
    return 0;
  }

  int logical(uint8_t op) {
    if (data_form()) return refuse(3904);
    if (code_ == kExprSet) return refuse(3840);
    if (operand_) return missing_operand(op);
    if (!innermost().relation) return syntax();
    end_edit();
    // The next condition has to bring its own relation.
    innermost().relation = false;
    // AND binds more strongly than OR. In a OR b AND c the AND stops below the OR (15 against 16)
    // and takes only b; in a AND b OR c the OR passes the AND and takes it whole. Relations, at 18
    // and 19, are passed by both.
    if (const int status = link_new(op == kOpAnd ? 16 : 15, op, op == kOpAnd ? 16 : 15); status != 0)
      return status;
    need_ = need::any;
    return 0;
  }

  scan_token edit_token() const {
    const name_record* name = expr_name_of(edit_word_);
    scan_token t{};
    t.text = name_bytes(name);
    t.length = name->length;
    return t;
  }

  // One token.
  int take() {
    const scan_token& t = token_;
    const bool operand_token = is_name(t) || is_edit_word(t) || is_literal(t) || is_figurative(t) ||
                               (t.kind == kTokenIsNotAll && t.code == kTokAll) ||
                               (t.kind == kTokenOperator && (t.code == kTokAddr || t.code == kTokLength ||
                                                             t.code == kTokLeng || t.code == kTokLengthOf));
    if (operand_token) {
      // No operator stands between two operands here. This works only in a subscript list, where
      // next_item() links a list node and opens a new slot for the handler below.
      if (!operand_)
        if (const int status = next_item(); status != 0) return status;
      if (is_name(t) || is_literal(t) || is_figurative(t)) return leaf(token_);
      if (is_edit_word(t)) return edit_operand(t);
      if (t.kind == kTokenIsNotAll) return all_operand(t);
      if (t.code == kTokLengthOf) return length_of();
      return function_operand(t);
    }
    if (t.kind == kTokenIsNotAll) return relation(t);
    switch (t.code) {
      case kOpOpen:
        // After an operand a "(" is a postfix operator; where an operand is required it opens a
        // group.
        if (!operand_) return open_paren();
        if (is_length_of(current_)) return refuse_text(4379, "LENGTH OF");
        if (need_ == need::class_operand) return refuse(3904);
        if (need_ != need::any) return syntax();
        return open_group();
      case kOpClose: return close_paren();
      case kOpColon: return colon();
      case kOpOf: case kOpIn: return qualifier(t.code);
      case kOpAs: return as_clause();
      case kOpObject: return object_data();
      case kOpArrow: return arrow();
      case kOpPlus: case kOpMinus: return operand_ ? unary_sign(t.code) : binary_sign(t.code);
      case kOpTimes: case kOpDivide: case kOpPower: return arithmetic();
      case kOpAnd: case kOpOr: return logical(t.code);
      case kOpAssign:
        // The same token is a comparison in the conditions and an assignment in SET and the data
        // forms.
        if (!data_form() && code_ != kExprSet) return relation(t);
        return assignment();
      case kOpLess: case kOpLessEqual: case kOpGreater: case kOpGreaterEqual: case kOpEqual:
        return relation(t);
      default: return syntax();
    }
  }

  int finish() {
    if (levels_.size() > 1) return syntax();
    end_edit();
    if (root_->right == nullptr) return syntax();
    // The nodes from current_ upwards were never passed by a climb. They are completed first, so
    // that a text ending in an operator gets the message for its missing operand before the shape
    // of the tree is judged.
    for (expr_node* at = current_; at != root_; at = at->parent)
      if (const int status = opr_check_node(at, code_); status != 0) return status;
    if (const int status = opr_check_expression_use(root_, code_); status != 0) return status;
    return opr_check_expression_tree(root_->right, code_);
  }

  uint16_t code_;
  expr_node* root_ = nullptr;
  // The node worked on last: a finished operand while operand_ is false, the node whose right slot
  // is open while it is true.
  expr_node* current_ = nullptr;
  scan_token token_{};
  std::vector<level> levels_;
  std::vector<const expr_node*> functions_;
  bool operand_ = true;
  piece last_ = piece::none;
  need need_ = need::any;
  uint16_t qualifiers_ = 0;
  const expr_node* first_name_ = nullptr;
  bool as_seen_ = false;
  // Set between ALL and the operand it belongs to.
  bool all_ = false;
  int equals_ = 0;
  bool relation_seen_ = false;
  // Not null only while an EDIT operand is open; the climb in link() stops at it.
  expr_node* edit_ = nullptr;
  const expr_node* edit_word_ = nullptr;
  size_t edit_depth_ = 0;
};

// A scanner over `text` for one parse, restored and freed afterwards.
class scanner_scope {
 public:
  scanner_scope(const counted_text* text, uint16_t code) : saved_(ses_operand().scanner) {
    for (scan_token*& buffer : buffers_)
      buffer = static_cast<scan_token*>(svc_alloc(sizeof(scan_token), kWorkPool, 1, 0));
    state_ = {text, 0, {buffers_[0], buffers_[1], buffers_[2]}, 0, code};
    // With a buffer missing the session keeps its old scanner, so the caller must ask ready()
    // before it parses.
    if (ready()) ses_operand().scanner = &state_;
  }
  ~scanner_scope() {
    // Putting the saved scanner back lets a parse run inside another one without losing the outer
    // position.
    ses_operand().scanner = saved_;
    for (scan_token* buffer : buffers_) {
      if (buffer == nullptr) continue;
      // Values still held by the token buffers belong to this scope and go with them.
      if (buffer->value != nullptr) svc_free(buffer->value);
      svc_free(buffer);
    }
  }
  // A copy would free the buffers twice, and the session points at the state_ of this very object.
  scanner_scope(const scanner_scope&) = delete;
  scanner_scope& operator=(const scanner_scope&) = delete;
  bool ready() const { return buffers_[0] != nullptr && buffers_[1] != nullptr && buffers_[2] != nullptr; }

 private:
  scanner_state* saved_;
  scan_token* buffers_[3] = {};
  scanner_state state_{};
};

}  // namespace

// Reads from the scanner the session already has, so one must be set up before the call.
int opr_parse_expression(uint16_t code, expr_node** tree) { return expression_parse(code).run(tree); }

int opr_parse_expression_text(const counted_text* text, uint16_t code, expr_node** tree) {
  *tree = nullptr;
  scanner_scope scope(text, code);
  if (!scope.ready()) return 100;
  return opr_parse_expression(code, tree);
}

int opr_parse_data_operand(const counted_text* text, uint16_t code, uint16_t form, expr_node** tree) {
  *tree = nullptr;
  if (text == nullptr || text->length == 0) svc_abort(kEmptyOperand);
  if (form != kBlockForm) svc_abort(kBadBlockForm);
  const int status = opr_parse_expression_text(text, code, tree);
  // The tree is already freed and `*tree` null in both cases.
  if (status == 1 || status == 100) return status;
  if (status == kNoExpression) return 0;
  // The text parsed, but as a condition or an assignment, which is no data operand. The finished
  // tree now belongs to this function and has to be freed here.
  opr_free_expr(*tree);
  *tree = nullptr;
  svc_add_message(3904, "");
  return 1;
}

}  // namespace debugengine
