// Parsed operand records copied deeply into a pool and freed: every block of
// a copy lies in the target pool, a copy cut short by memory shortage holds
// nothing of the source and frees like a whole one, and the frees give
// every block back.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/queries/name_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/record_texts.h"

namespace debugengine::testing {
namespace {


// Allocates one record in the session pool, with `extra` bytes directly behind it. The makers
// below set only the fields they need and rely on the rest reading as zero, since the walks over
// lists and trees end at null pointers.
template <typename T>
T* block(uint32_t extra = 0) {
  return static_cast<T*>(svc_alloc(sizeof(T) + extra, kSessionPool, 1, 0));
}
name_record* name(const std::string& text) {
  return svc_make_name(static_cast<uint16_t>(text.size()), 0, text.data(), kSessionPool);
}
counted_text* counted(const std::string& text) {
  return txt_make(kSessionPool, static_cast<uint16_t>(text.size()), text.data());
}

// The kind follows from the arguments: one name gives kQualName with no second name, two give
// kQualNested. Tests that need another kind overwrite it afterwards.
prog_qual* qualifier(const std::string& first, const std::string& second = "") {
  auto* made = block<prog_qual>();
  made->kind_code = kProgQualRecord;
  made->kind = second.empty() ? kQualName : kQualNested;
  made->name = name(first);
  if (!second.empty()) made->second_name = name(second);
  return made;
}

// A position owns its two names, so each one adds three blocks to whatever tree it hangs in.
stmt_pos* position(uint32_t line) {
  auto* made = block<stmt_pos>();
  made->tag = kStmtPosRecord;
  made->line = line;
  made->section_name = name("SEC");
  made->paragraph_name = name("PARA");
  return made;
}

// A value record of `kind` with `length` data bytes (variable kinds).
template <typename Fixed>
Fixed* value(uint32_t kind, uint32_t length = 0) {
  auto* made = block<Fixed>(length);
  made->kind = kind;
  // Only the variable kinds have a length member. The test is made at compile time, so one maker
  // serves the fixed kinds too.
  if constexpr (requires { made->length; }) made->length = length;
  return made;
}

// Builds a list of two levels. The first has each part filled and the second only a name, so a
// copy meets both set and null fields. `extra` is not owned: copies keep pointing at the same
// block.
item_desc* description(void* extra, expr_node* subtree) {
  auto* levels = block<item_desc>();
  levels->kind_code = kItemDescRecord;
  levels->extra = extra;
  levels->name = name("TABLE");
  levels->text = counted("T");
  levels->class_name = name("CLASS");
  levels->subtree = subtree;
  // The back link is left unset here. The copy has to set its own, which the list test checks.
  levels->next = block<item_desc>();
  levels->next->kind_code = kItemDescRecord;
  levels->next->name = name("ELEMENT");
  return levels;
}

// One reference makes six blocks: itself, its name, the description, two chained subscripts and
// the reference modification.
data_ref* reference(const std::string& item) {
  auto* made = block<data_ref>();
  made->kind_code = kDataRefRecord;
  made->name = name(item);
  auto* record = static_cast<uint32_t*>(svc_alloc(20, kSessionPool, 1, 0));
  record[2] = 20;  // its own size in its third word
  made->description = record;
  made->subscripts = block<subscript_rec>();
  made->subscripts->kind_code = kSubscriptRecord;
  made->subscripts->next = block<subscript_rec>();
  made->subscripts->next->kind_code = kSubscriptRecord;
  made->refmod = block<refmod_rec>();
  made->refmod->kind_code = kRefmodRecord;
  return made;
}

// Links nothing: the caller sets parent, left, right and next, and each child's parent must be set
// by hand to match.
expr_node* node(uint16_t kind, void* payload = nullptr) {
  auto* made = block<expr_node>();
  made->kind_code = kExprNodeRecord;
  made->node_kind = kind;
  made->payload = payload;
  return made;
}

// A tree with a value, a data reference, statement positions, description
// lists and operand records; `shared` receives the blocks copies share.
expr_node* tree(std::set<const void*>* shared) {
  // The root has only a right child, the operator. Under it sit an object value on the left and
  // data reference B on the right, and a sibling value follows the root through next.
  expr_node* root = node(kNodeRoot);
  expr_node* op = node(kNodeOperator);
  root->right = op;
  op->parent = root;
  auto* object = value<value_object_ref>(kValueObjectRef);
  object->class_name = name("SHAREDCLASS");
  object->second_name = name("SHAREDSECOND");
  // The object's two names stay shared between source and copy, so they are noted here to be left
  // out when owned blocks are counted.
  shared->insert(object->class_name);
  shared->insert(object->second_name);
  op->left = node(kNodeValue, object);
  op->left->parent = op;
  op->right = node(kNodeDataRef, reference("B"));
  op->right->parent = op;
  op->right->desc = description(name("EXTRA"), node(kNodePositions, position(7)));
  shared->insert(op->right->desc->extra);
  // This operand holds a different reference, C, from the node's own payload B, so a test can tell
  // which of the two was copied.
  auto* operand = block<operand_rec>();
  operand->kind_code = kOperandRecord;
  operand->form = kOperandDataRef;
  operand->payload = reference("C");
  operand->numeric = block<num_attr>();
  operand->numeric->kind_code = kNumAttrRecord;
  op->right->operand = operand;
  // A node whose operand says its payload is a value, whatever its kind.
  auto* valued = block<operand_rec>();
  valued->kind_code = kOperandRecord;
  valued->form = kOperandValue;
  valued->form_byte = 1;
  valued->payload = value<value_text>(kValueText, 3);
  op->operand = valued;
  // The node is an operator yet carries a value. Only the operand's form says how to copy this
  // payload, so a copier that went by the node kind alone would mishandle it.
  op->payload = value<value_bytes>(kValueBytes, 5);
  // A sibling of the root and not a child, so it has no parent, and its copy must have none
  // either.
  root->next = node(kNodeValue, value<value_int64>(kValueInt64));
  return root;
}

// Fills nearly each part a parsed command can own, so that one forgotten by the copy or the free
// shows up as a wrong block count or a pool that does not empty. `procs` sets the length of the
// PROC list, and 0 leaves it null.
parsed_cmd* command(uint8_t code, int procs, std::set<const void*>* shared) {
  auto* cmd = block<parsed_cmd>();
  cmd->code = code;
  cmd->operand_text = counted("100");
  cmd->tokens = block<opr_token>();
  cmd->tokens->keyword = counted("IN");
  cmd->tokens->value = counted("P");
  cmd->tokens->next = block<opr_token>();
  cmd->tokens->next->keyword = counted("EFFECT");
  cmd->in_qual = qualifier("P");
  // `place` points at the link to fill next, first the list head and then the next field of the
  // qualifier just added. The order is kept without a special case for the first: 3 gives PROC0,
  // PROC1, PROC2.
  prog_qual** place = &cmd->proc_list;
  for (int i = 0; i < procs; ++i, place = &(*place)->next) *place = qualifier("PROC" + std::to_string(i), "X");
  cmd->scope_operand = qualifier("SCOPE");
  cmd->level = block<level_rec>();
  cmd->level->kind_code = kLevelRecord;
  cmd->level->level = 3;
  cmd->locations = block<loc_node>();
  cmd->locations->kind_code = kLocNodeRecord;
  cmd->locations->file_name = name("FILE");
  cmd->locations->resolved = static_cast<uint32_t*>(svc_alloc(24, kSessionPool, 1, 0));
  cmd->locations->resolved[3] = 2;
  cmd->locations->stmt_kinds = static_cast<code_list*>(svc_alloc(6, kSessionPool, 1, 0));
  cmd->locations->stmt_kinds->count = 2;
  cmd->locations->start = position(1);
  // Positions are chained through route_next, so the copy, the free and the walk below have to
  // follow that link.
  cmd->locations->start->route_next = position(2);
  cmd->locations->end = position(3);
  cmd->locations->start_text = name("START");
  cmd->locations->next = block<loc_node>();
  cmd->locations->next->kind_code = kLocNodeRecord;
  cmd->data_slot = reference("A");
  // The payload must be a statement position here; another record kind makes the copy fail, as the
  // test of unknown kinds shows.
  cmd->payload = position(9);
  cmd->condition = tree(shared);
  cmd->block = static_cast<uint32_t*>(svc_alloc(kParsedBlockSize, kSessionPool, 1, 0));
  cmd->condition_text = counted("A = 1");
  cmd->thread_operand = block<thread_list>();
  cmd->thread_operand->kind_code = kThreadListRecord;
  cmd->thread_operand->kind = kThreadNumber;
  cmd->thread_operand->first = block<thread_item>();
  cmd->thread_operand->first->thread = 4;
  cmd->thread_keyword = block<thread_list>();
  cmd->thread_keyword->kind_code = kThreadListRecord;
  return cmd;
}

// Every block a record tree owns, reached through its pointer fields.
class owned_blocks {
 public:
  // Keeps a reference to the set, which must outlive this object.
  explicit owned_blocks(const std::set<const void*>& shared) : shared_(shared) {}
  std::set<const void*> blocks;

  void parse(const parsed_cmd* cmd) {
    for (; cmd != nullptr; cmd = cmd->next) {
      add(cmd);
      add(cmd->operand_text);
      for (const opr_token* t = cmd->tokens; t != nullptr; t = t->next) add(t), add(t->keyword), add(t->value);
      quals(cmd->in_qual), quals(cmd->proc_list), quals(cmd->scope_operand);
      for (const level_rec* l = cmd->level; l != nullptr; l = l->next) add(l);
      for (const loc_node* n = cmd->locations; n != nullptr; n = n->next) {
        add(n), add(n->file_name), add(n->resolved), add(n->stmt_kinds), add(n->start_text), add(n->end_text);
        positions(n->start), positions(n->end);
      }
      refs(cmd->data_slot);
      positions(static_cast<const stmt_pos*>(cmd->payload));
      trees(cmd->condition, false);  // the condition is copied without operand records
      add(cmd->block), add(cmd->condition_text);
      threads(cmd->thread_operand), threads(cmd->thread_keyword);
    }
  }

 private:
  void add(const void* b) {
    // Null pointers and shared blocks are skipped, and a set counts a block once however often it
    // is reached, so callers can pass fields unchecked.
    if (b != nullptr && !shared_.count(b)) blocks.insert(b);
  }
  void quals(const prog_qual* q) {
    for (; q != nullptr; q = q->next) add(q), add(q->name), add(q->second_name);
  }
  void positions(const stmt_pos* p) {
    for (; p != nullptr; p = p->route_next) add(p), add(p->section_name), add(p->paragraph_name);
  }
  void refs(const data_ref* r) {
    for (; r != nullptr; r = r->next) {
      add(r), add(r->name), add(r->description), add(r->refmod);
      for (const subscript_rec* s = r->subscripts; s != nullptr; s = s->next) add(s);
    }
  }
  void descs(const item_desc* d) {
    // Each level may hold a tree of its own, so this and `trees` call each other. A description
    // tree is walked without operand records, like the condition it belongs to.
    for (; d != nullptr; d = d->next) add(d), add(d->name), add(d->text), add(d->class_name), trees(d->subtree, false);
  }
  void operand(const operand_rec* o) {
    if (o == nullptr) return;
    add(o), add(o->numeric), descs(o->desc);
    if (o->form == kOperandDataRef) refs(static_cast<const data_ref*>(o->payload));
    else add(o->payload);
  }
  void trees(const expr_node* n, bool operands) {
    for (; n != nullptr; n = n->next) {
      add(n), trees(n->left, operands), trees(n->right, operands), descs(n->desc);
      if (operands) operand(n->operand);
      // The payload is untyped, so its first word is read to tell a data reference or a position
      // list, which own further blocks, from a value, which is a single block. A null payload
      // leaves 0 and ends in `add`, which ignores it. The names of an object value are not
      // followed, since they are shared.
      uint32_t kind = 0;
      if (n->payload != nullptr) std::memcpy(&kind, n->payload, sizeof kind);
      if (kind == kDataRefRecord) refs(static_cast<const data_ref*>(n->payload));
      else if (kind == kStmtPosRecord) positions(static_cast<const stmt_pos*>(n->payload));
      else add(n->payload);
    }
  }
  void threads(const thread_list* l) {
    if (l == nullptr) return;
    add(l);
    for (const thread_item* i = l->first; i != nullptr; i = i->next) add(i);
  }
  const std::set<const void*>& shared_;
};

// The pool number is the fourth byte of the 8-byte header in front of a block, at offset -5. This
// holds only for blocks that came from the pools, not for records on the stack.
uint8_t pool_of(const void* b) { return static_cast<const uint8_t*>(b)[-8 + 3]; }

using OperandRecordsTest = EngineTest;

TEST_F(OperandRecordsTest, AListOfCommandsIsCopiedWholeIntoThePoolSharingOnlyObjectTextsAndExtras) {
  std::set<const void*> shared;
  // The three commands have PROC lists of three, one and no entries, and the copy has to follow
  // next from command to command.
  parsed_cmd* source = command(1, 3, &shared);
  source->next = command(2, 1, &shared);
  source->next->next = command(27, 0, &shared);
  parsed_cmd* copy = nullptr;
  ASSERT_EQ(call([&] { EXPECT_EQ(opr_copy_parse(source, kKeptPool, &copy), 0); }), 0) << ::testing::PrintToString(internal_errors());
  ASSERT_NE(copy, nullptr);

  owned_blocks from(shared), to(shared);
  from.parse(source);
  to.parse(copy);
  // Equal counts show that no part was dropped or copied twice. The pool check below shows that no
  // pointer still leads into the source, which lies in the session pool. Neither check is enough
  // alone.
  EXPECT_EQ(to.blocks.size(), from.blocks.size());
  for (const void* b : to.blocks) EXPECT_EQ(pool_of(b), kKeptPool);

  // The records in order, each with its own parts and the source's values.
  std::vector<int> codes;
  for (const parsed_cmd* c = copy; c != nullptr; c = c->next) codes.push_back(c->code);
  EXPECT_THAT(codes, ::testing::ElementsAre(1, 2, 27));
  EXPECT_EQ(text_of(copy->operand_text), "100");
  EXPECT_EQ(name_of(copy->proc_list->next->next->name), "PROC2");
  EXPECT_EQ(copy->locations->start->route_next->line, 2u);
  EXPECT_EQ(copy->thread_operand->first->thread, 4u);
  const expr_node* op = copy->condition->right;
  // Parent links must lead into the copy. One left pointing at the source would escape the walk
  // above, which does not follow parents.
  EXPECT_EQ(op->parent, copy->condition);
  EXPECT_EQ(op->right->parent, op);
  // The condition tree is copied without its operand records.
  EXPECT_EQ(op->operand, nullptr);
  EXPECT_EQ(op->right->operand, nullptr);
  const auto* object = static_cast<const value_object_ref*>(op->left->payload);
  // The same pointer and not an equal text: object names and description extras are shared, so the
  // source must outlive the copy's use of them.
  EXPECT_EQ(object->class_name, static_cast<const value_object_ref*>(source->condition->right->left->payload)->class_name);
  const item_desc* levels = op->right->desc;
  EXPECT_EQ(levels->back, nullptr);
  // The source never set its back links, so this value can only come from the copy.
  EXPECT_EQ(levels->next->back, levels);
  EXPECT_EQ(levels->extra, source->condition->right->right->desc->extra);

  // Frees the whole list of three from its head.
  call([&] { opr_free_parse(copy); });
  EXPECT_TRUE(pool_chunks(kKeptPool).empty()) << "the free gives every block back";
  EXPECT_TRUE(internal_errors().empty());
}

// Unlike the copy of a command's condition, opr_copy_expr called directly keeps the operand
// records.
TEST_F(OperandRecordsTest, ATreeCopiedWithOperandsTakesAValuedPayloadAsAValue) {
  std::set<const void*> shared;
  expr_node* source = tree(&shared);
  expr_node* copy = nullptr;
  ASSERT_EQ(call([&] { EXPECT_EQ(opr_copy_expr(source, kKeptPool, nullptr, &copy), 0); }), 0);
  const expr_node* op = copy->right;
  ASSERT_NE(op->operand, nullptr);
  // The operator's payload was copied by its value form, with its five data bytes.
  EXPECT_EQ(static_cast<const value_bytes*>(op->payload)->length, 5u);
  // C comes from the operand record and B from the node's payload, so this proves the operand's
  // own reference was copied.
  EXPECT_EQ(name_of(static_cast<const data_ref*>(op->right->operand->payload)->name), "C");
  EXPECT_EQ(copy->next->parent, nullptr);
  call([&] { opr_free_expr(copy); });
  EXPECT_TRUE(pool_chunks(kKeptPool).empty());
}

// The source holds 300 PROC qualifiers so that the target pool runs out of memory in the middle of
// that list.
TEST_F(OperandRecordsTest, ACopyCutShortInAProcListHoldsOnlyItsOwnBlocksAndFreesCleanly) {
  std::set<const void*> shared;
  parsed_cmd* source = command(1, 300, &shared);
  // Static because the chunk source is a plain function, and a lambda that captured a local could
  // not be one. The value is set in a separate statement so that it starts at 2 again each time
  // the test runs.
  static int chunks_left;
  chunks_left = 2;
  // Installed only after the source is built, so the building uses up none of the chunks. Two
  // requests succeed, at 2 and at 1, and from the third on the answer is null.
  set_chunk_source([](size_t size) -> void* { return chunks_left-- > 0 ? std::calloc(1, size) : nullptr; });
  parsed_cmd* copy = nullptr;
  // A shortage is an ordinary result, 100, and not an internal error, so the surrounding call
  // still ends with 0.
  ASSERT_EQ(call([&] { EXPECT_EQ(opr_copy_parse(source, kKeptPool, &copy), 100); }), 0);
  set_chunk_source(nullptr);
  // The partial copy is handed back even on failure, because the caller has to free it.
  ASSERT_NE(copy, nullptr);
  int copied = 0;
  for (const prog_qual* q = copy->proc_list; q != nullptr; q = q->next) {
    ++copied;
    EXPECT_EQ(pool_of(q), kKeptPool);
  }
  // Both bounds are needed: they show the copy stopped inside the list, neither before its first
  // entry nor after its last.
  EXPECT_GT(copied, 0);
  EXPECT_LT(copied, 300);
  // What follows the PROC list was never reached.
  EXPECT_EQ(copy->scope_operand, nullptr);
  EXPECT_EQ(copy->level, nullptr);
  EXPECT_EQ(copy->locations, nullptr);
  EXPECT_EQ(copy->condition, nullptr);
  EXPECT_EQ(copy->thread_keyword, nullptr);
  EXPECT_EQ(copy->next, nullptr);
  owned_blocks to(shared);
  to.parse(copy);
  // No link in the cut copy may still lead to the source. If one did, the free below would release
  // source blocks.
  for (const void* b : to.blocks) EXPECT_EQ(pool_of(b), kKeptPool);
  call([&] { opr_free_parse(copy); });
  EXPECT_TRUE(pool_chunks(kKeptPool).empty());
}

// Wrong record kinds end the call with -1. The four calls log their errors in order: 12303 for the
// payload, 12302 for the qualifier and again for the value, 12301 for a null command.
TEST_F(OperandRecordsTest, RecordsOfUnknownKindsAreInternalErrors) {
  std::set<const void*> shared;
  parsed_cmd* cmd = command(1, 0, &shared);
  auto* refmod = block<refmod_rec>();
  refmod->kind_code = kRefmodRecord;
  cmd->payload = refmod;
  parsed_cmd* copy = nullptr;
  EXPECT_EQ(call([&] { opr_copy_parse(cmd, kKeptPool, &copy); }), -1);
  auto* qual = qualifier("P");
  // A qualifier's layout under a level record's code: the copy goes by the code and refuses it.
  qual->kind_code = kLevelRecord;
  prog_qual* qual_copy = nullptr;
  EXPECT_EQ(call([&] { opr_copy_prog_qual(qual, kKeptPool, &qual_copy); }), -1);
  uint32_t not_a_value = 0x4003;
  void* value_copy = nullptr;
  EXPECT_EQ(call([&] { opr_copy_value(&not_a_value, kKeptPool, &value_copy); }), -1);
  EXPECT_EQ(call([&] { opr_copy_parse(nullptr, kKeptPool, &copy); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(12303, 12302, 12302, 12301));
}

// Variable kinds are tried with and without data bytes. The copy has to add the record's length to
// its fixed size, and copying only the fixed part would fail the size check or the comparison.
TEST_F(OperandRecordsTest, ValueRecordsCopyTheirFixedPartAndTheirDataBytes) {
  struct Case {
    void* record;
    size_t fixed;
    size_t data;
  } cases[] = {
      {value<value_text>(kValueText, 0), sizeof(value_text), 0},
      {value<value_text>(kValueText, 9), sizeof(value_text), 9},
      {value<value_national>(kValueNational, 4), sizeof(value_national), 4},
      {value<value_digits>(kValueExternalFloat, 6), sizeof(value_digits), 6},
      {value<value_bytes>(kValueBytes, 40), sizeof(value_bytes), 40},
      {value<value_int32>(kValueUnsigned32), sizeof(value_int32), 0},
      {value<value_figurative>(kValueFigurative), sizeof(value_figurative), 0},
      {value<value_float16>(kValueFloat16), sizeof(value_float16), 0},
  };
  for (const Case& c : cases) {
    const size_t size = c.fixed + c.data;
    SCOPED_TRACE(size);
    // Non-zero filling, so data bytes that were never copied cannot pass as equal to zeroed
    // memory.
    std::memset(static_cast<uint8_t*>(c.record) + c.fixed, 0x5A, c.data);
    void* copy = nullptr;
    call([&] {
      ASSERT_EQ(opr_copy_value(c.record, kKeptPool, &copy), 0);
      // A block is the record plus its 8-byte header, rounded up to a multiple of 8 and at least
      // 16. A record of 24 bytes takes 32, one of 25 takes 40.
      EXPECT_EQ(pool_block_size(copy), std::max<size_t>(16, (size + 8 + 7) / 8 * 8));
      EXPECT_EQ(std::memcmp(copy, c.record, size), 0);
    });
  }
}

TEST_F(OperandRecordsTest, HandedBackMessagesAreReportedWithTheirInsertsAndFreed) {
  ERR* err = nullptr;
  ASSERT_EQ(call([&] {
              // Covers each permitted number of inserts; three is refused further down.
              for (uint16_t count : {0, 1, 2}) {
                auto* message = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
                message->number = static_cast<uint16_t>(100 + count);
                message->insert_count = count;
                for (uint16_t i = 0; i < count; ++i)
                  message->inserts[i] = txt_make(0, 2, i == 0 ? "AB" : "CD");
                svc_report_message(message);
                // Reporting does not take the record over, so it is freed here. Pool 0 being empty
                // afterwards shows that the insert texts go with it.
                svc_free_msg_rec(message);
              }
              EXPECT_TRUE(pool_chunks(0).empty());
            },
                 &err),
            0);
  ASSERT_NE(err, nullptr);
  ASSERT_EQ(err->count, 3);
  EXPECT_EQ(err->entries[0].insert_count, 0);
  // Read after the records and their inserts were freed, so the report must hold texts of its own.
  EXPECT_STREQ(err->entries[1].inserts[0], "AB");
  EXPECT_EQ(err->entries[2].insert_count, 2);
  EXPECT_STREQ(err->entries[2].inserts[1], "CD");
  // A count of three is refused with 12411 before anything is reported, and a null record with
  // 12410.
  msg_rec three{1, 3, {}};
  EXPECT_EQ(call([&] { svc_report_message(&three); }), -1);
  EXPECT_EQ(call([&] { svc_report_message(nullptr); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(12411, 12410));
}

// The code depends on the kind and, for kQualNameStar, also on the second name: 0x1110 with one
// and 0x1400 without. For kQualObject and kQualFactory a second name is present but is not passed
// on.
TEST_F(OperandRecordsTest, AQualifierGivesTheNameRecordOfItsKind) {
  struct Case {
    uint8_t kind;
    bool second;
    uint16_t code;
    // Null means the field of the record must be null, not that it goes unchecked.
    const char* first;
    const char* second_text;
  } cases[] = {
      {kQualAll, false, 0x3000, nullptr, nullptr},
      {kQualName, false, 0x1000, "P", nullptr},
      {kQualNameStar, true, 0x1110, "P", "Q"},
      {kQualNameStar, false, 0x1400, "P", nullptr},
      {kQualNested, true, 0x1100, "P", "Q"},
      {kQualClassStar, false, 0x2400, "P", nullptr},
      {kQualObject, true, 0x2300, "P", nullptr},
      {kQualFactory, true, 0x2200, "P", nullptr},
      {kQualMethod, true, 0x2100, "P", "Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    prog_qual* qual = qualifier("P", c.second ? "Q" : "");
    // Overwrites the kind the maker chose, so that kinds can be paired with or without a second
    // name.
    qual->kind = c.kind;
    prg_name_pair_record record{};
    call([&] {
      EXPECT_EQ(qry_make_name_record(qual, &record, 0), 1);
      EXPECT_EQ(record.kind_code, c.code);
      if (c.first != nullptr) {
        EXPECT_STREQ(record.first, c.first);
      } else {
        EXPECT_EQ(record.first, nullptr);
      }
      if (c.second_text != nullptr) {
        EXPECT_STREQ(record.second, c.second_text);
      } else {
        EXPECT_EQ(record.second, nullptr);
      }
    });
  }
  prog_qual* odd = qualifier("P");
  // A kind outside the known ones ends the call with -1; no default code is made up for it.
  odd->kind = 3;
  prg_name_pair_record record{};
  EXPECT_EQ(call([&] { qry_make_name_record(odd, &record, 0); }), -1);
}

}  // namespace
}  // namespace debugengine::testing
