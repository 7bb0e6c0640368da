// The program trees of loaded units: walks, lookups by number, name, object
// and code range, name pairs, and the class searches.
#include <deque>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/debug_info/modules/module_list.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// Builds program trees by hand instead of loading debug information. node() links nodes into a
// tree, and module() hangs finished roots into a load module of the session, where the searches by
// module, name and object can reach them. Trees that are never passed to module() are reachable
// only through the root the test holds.
class ProgramTreeTest : public EngineTest {
 protected:
  ~ProgramTreeTest() override {
    // The units are detached before the chain is freed because the roots are elements of nodes_,
    // not allocations of the module list, and must not be released along with their module.
    for (load_module* m = ses_modules().first; m != nullptr; m = m->next) m->first_unit = nullptr;
    lm_free_chain(ses_modules().first);
  }

  name_record* name(const std::string& text, uint8_t flag = 0) {
    return svc_make_name(static_cast<uint16_t>(text.size()), flag, text.data(), 3);
  }
  counted_text* text(const std::string& t) { return svc_cstr_to_text(t.c_str(), 3); }

  // A node of `kind` named `text` as the last child of `parent` (a root when
  // parent is null).
  prg_node* node(prg_node* parent, uint8_t kind, const std::string& text, int16_t id = 0) {
    prg_node& n = nodes_.emplace_back();
    n.prg_kind = kind;
    n.id = id;
    // An empty text makes a nameless node, which name_of shows as "".
    n.name = text.empty() ? nullptr : name(text);
    if (parent == nullptr) return &n;
    n.parent = parent;
    n.level = static_cast<uint8_t>(parent->level + 1);
    // Following the address of the link rather than the node treats an empty child list and a
    // filled one alike: the loop ends at the null link, either first_child or the last sibling's
    // next.
    prg_node** link = &parent->first_child;
    while (*link != nullptr) link = &(*link)->next;
    *link = &n;
    return &n;
  }
  // A load module named `module` holding the given roots, first in the list.
  load_module* module(const std::string& module_name, std::vector<prg_node*> roots) {
    load_module* record = lm_create(3, module_name.c_str(), nullptr, nullptr, 0, 0, 1);
    lm_add(&ses_modules().first, record);
    // A root has no parent node, so its parent field carries the load module, cast to a node
    // pointer. Code that climbs from a node must stop at the root and not take that pointer for a
    // further node.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
      (*it)->parent = reinterpret_cast<prg_node*>(record);
      lm_add_tu(record, *it);
    }
    return record;
  }
  static std::string name_of(const prg_node* n) {
    // The bytes are taken with the stored length, so the name needs no NUL at its end.
    return n == nullptr || n->name == nullptr ? "" : std::string(name_bytes(n->name), n->name->length);
  }

  // A deque keeps its elements in place as it grows at the end, so the node pointers that tests,
  // parents and siblings hold stay valid. A vector would move the nodes.
  std::deque<prg_node> nodes_;
};

TEST_F(ProgramTreeTest, WalksArePreOrderBelowTheRootAndARootAloneIsEmpty) {
  prg_node* alone = node(nullptr, kCompilationUnit, "ALONE");
  EXPECT_EQ(prg_walk_next(alone, nullptr), nullptr);
  std::vector<uint32_t> kinds;
  auto collect = [](const prg_visit& v, void* user) {
    static_cast<std::vector<uint32_t>*>(user)->push_back(v.kind);
    return 1;
  };
  // A tree with only a root still produces one visit, with kind 0, while prg_walk_next above
  // reports nothing for it. The visit answers 1 (go on), and the completed walk returns 0.
  call([&] { EXPECT_EQ(prg_walk_kinds(alone, 0x7FF, collect, &kinds), 0); });
  EXPECT_THAT(kinds, ElementsAre(0u));

  // The tree is root > A, with B and D below A and C below B. Root and program share the name A,
  // so the four names expected below show that the root is left out.
  prg_node* root = node(nullptr, kCompilationUnit, "A");
  prg_node* a = node(root, kProgram, "A");
  prg_node* b = node(a, kNestedProgram, "B");
  node(b, kNestedProgram, "C");
  node(a, kNestedProgram, "D");
  std::vector<std::string> order;
  // The previous node is the walk's only state. After C, which has neither child nor sibling, the
  // walk has to climb to B to find D.
  for (prg_node* at = prg_walk_next(root, nullptr); at != nullptr; at = prg_walk_next(root, at))
    order.push_back(name_of(at));
  EXPECT_THAT(order, ElementsAre("A", "B", "C", "D"));
  // A walk of a subtree ends at its last node.
  std::vector<std::string> below_b;
  // B has the sibling D, yet the walk from B ends after C: the climb must not pass the node the
  // walk started from.
  for (prg_node* at = prg_walk_next(b, nullptr); at != nullptr; at = prg_walk_next(b, at))
    below_b.push_back(name_of(at));
  EXPECT_THAT(below_b, ElementsAre("C"));
  EXPECT_EQ(prg_root(b->first_child), root);
  // The root has ID 0 as well, but the program is found, so the search leaves the root out and
  // takes the first match in walk order.
  EXPECT_EQ(prg_find_by_number(0, root)->prg_kind, kProgram);  // every node here has ID 0
  EXPECT_EQ(prg_find_by_number(7, root), nullptr);
}

TEST_F(ProgramTreeTest, AVisitAnsweringNeitherContinueNorStopIsAnInternalError) {
  prg_node* root = node(nullptr, kCompilationUnit, "A");
  node(root, kProgram, "A");
  // The two failures have separate numbers: the answer 5 gives 11306 here, and the node of kind 11
  // added next gives 11305 although its visit function answers a valid 1. Either one ends the call
  // with -1.
  EXPECT_EQ(call([&] { prg_walk_kinds(root, 0x2, [](const prg_visit&, void*) { return 5; }, nullptr); }), -1);
  node(root, 11, "X");
  EXPECT_EQ(call([&] { prg_walk_kinds(root, 0x2, [](const prg_visit&, void*) { return 1; }, nullptr); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(11306u, 11305u));
  int visits = 0;
  call([&] {
    // The first visit answers 1 and the second 100, which stops the walk and becomes its result.
    // The walk thus ends before the node of kind 11, which would raise 11305.
    EXPECT_EQ(prg_walk_kinds(
                  root, 0x3, [](const prg_visit&, void* u) { return ++*static_cast<int*>(u) == 1 ? 1 : 100; },
                  &visits),
              100);
  });
}

// Sets up two modules that share the program name MAIN, so that a test can tell which module a
// search answered from.
class NameSearchTest : public ProgramTreeTest {
 protected:
  NameSearchTest() {
    // Module LIBA: program MAIN with nested INNER; class SHAPE with FACTORY,
    // OBJECT and method AREA; a separately compiled method DRAW of SHAPE.
    prg_node* main_root = node(nullptr, kCompilationUnit, "MAIN");
    main_ = node(main_root, kProgram, "MAIN");
    inner_ = node(main_, kNestedProgram, "INNER");
    prg_node* class_root = node(nullptr, kCompilationUnit, "SHAPE");
    shape_ = node(class_root, kClass, "SHAPE");
    factory_ = node(shape_, kFactory, "FACTORY");
    object_ = node(shape_, kObject, "OBJECT");
    area_ = node(object_, kMethod, "AREA");
    prg_node* separate_root = node(nullptr, kCompilationUnit, "DRAW");
    // The separately compiled kinds are 4, 8 and 10 for class, object and method. The outer nodes
    // repeat the names SHAPE and OBJECT, so DRAW can be matched under its class although it lies
    // in another unit than shape_.
    prg_node* separate_class = node(separate_root, 4, "SHAPE");
    prg_node* separate_object = node(separate_class, 8, "OBJECT");
    draw_ = node(separate_object, 10, "DRAW");
    // Module LIBB, searched first (newest): another MAIN.
    prg_node* other_root = node(nullptr, kCompilationUnit, "MAIN");
    other_main_ = node(other_root, kProgram, "MAIN");
    module("LIBA", {main_root, class_root, separate_root});
    module("LIBB", {other_root});
  }
  // The result starts at -1, so a search that ends the call early is not mistaken for an answer. A
  // null second name searches for the first name alone.
  int find(const char* first, const char* second, uint32_t mask, prg_node** found) {
    int result = -1;
    call([&] { result = prg_find_by_name(name(first), second ? name(second) : nullptr, mask, found); });
    return result;
  }

 public:
  // These are public because the tables below form pointers to them as &NameSearchTest::main_. The
  // test bodies are in derived classes, where that expression is not allowed for a protected
  // member.
  prg_node *main_, *inner_, *shape_, *factory_, *object_, *area_, *draw_, *other_main_;
};

TEST_F(NameSearchTest, ResultsFollowTheMatchRules) {
  struct row {
    const char* first;
    const char* second;
    uint32_t mask;
    int result;
    prg_node* NameSearchTest::*expected;
  };
  // A mask has the bit 1 << kind for each kind wanted: DRAW is of kind 10, hence 0x400. MAIN/INNER
  // also shows that a matching first name does not end the search: the MAIN of LIBB has no INNER,
  // and the search goes on to LIBA.
  const row rows[] = {
      {"MAIN", nullptr, 0x2, kNameFound, &NameSearchTest::other_main_},  // newest module first
      {"MAIN", "INNER", 0x4, kNameFound, &NameSearchTest::inner_},
      {"MAIN", "NOTHERE", 0x4, kProgramWithoutSecond, nullptr},
      {"SHAPE", "NOTHERE", 0x200, kClassWithoutSecond, nullptr},
      {"SHAPE", "AREA", 0x200, kNameFound, &NameSearchTest::area_},
      {"SHAPE", "FACTORY", 0x20, kNameFound, &NameSearchTest::factory_},  // widened to 0x38: classes visited
      {"SHAPE", "OBJECT", 0x20, kClassWithoutSecond, nullptr},            // OBJECT nodes are not in 0x38
      {"SHAPE", "DRAW", 0x400, kOnlySeparateMatch, &NameSearchTest::draw_},
      {"NOBODY", nullptr, 0x7FE, kNameNotFound, nullptr},
      {"INNER", nullptr, 0x4, kNameNotFound, nullptr},  // a nested program's first name is its outer program
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.first) + "/" + (r.second ? r.second : "-"));
    prg_node* found = nullptr;
    EXPECT_EQ(find(r.first, r.second, r.mask, &found), r.result);
    // A null here means that the node is not checked. The row for DRAW does check it:
    // kOnlySeparateMatch delivers a node although it is not kNameFound.
    if (r.expected != nullptr) {
      EXPECT_EQ(found, this->*r.expected);
    }
  }
}

TEST_F(NameSearchTest, ClassParagraphsAndOwners) {
  prg_node* found = nullptr;
  int result = -1;
  // The third argument chooses the paragraph: 1 gives FACTORY and 0 gives OBJECT.
  call([&] { result = prg_find_class(0, name("SHAPE"), 1, &found); });
  EXPECT_EQ(result, kNameFound);
  EXPECT_EQ(found, factory_);
  call([&] { result = prg_find_class(0, name("SHAPE"), 0, &found); });
  EXPECT_EQ(found, object_);
  call([&] { result = prg_find_class(0, name("CIRCLE"), 0, &found); });
  EXPECT_EQ(result, kNoSuchClass);
  // A class without an OBJECT paragraph.
  prg_node* root = node(nullptr, kCompilationUnit, "BARE");
  // The class itself is present with a FACTORY, so the answer must be kNoSuchParagraph and not
  // kNoSuchClass.
  node(node(root, kClass, "BARE"), kFactory, "FACTORY");
  module("LIBC", {root});
  call([&] { result = prg_find_class(0, name("BARE"), 0, &found); });
  EXPECT_EQ(result, kNoSuchParagraph);

  prg_node* owner = nullptr;
  call([&] { owner = prg_owner(draw_); });  // separately compiled method -> the method's own node is looked up
  EXPECT_EQ(owner, nullptr);                // no non-separate DRAW exists: only the separate match
  call([&] { owner = prg_owner(area_); });
  EXPECT_EQ(owner, area_);
}

TEST_F(NameSearchTest, NamePairsByKind) {
  struct row {
    prg_node* NameSearchTest::*node;
    const char* first;
    const char* second;
    uint16_t code;
  };
  // The first name is the outermost program or the class, even for a node further down: AREA lies
  // below OBJECT but gives SHAPE/AREA. FACTORY and OBJECT have the same names as their class and
  // differ from it only in the code.
  const row rows[] = {
      {&NameSearchTest::main_, "MAIN", nullptr, 0x1000},   {&NameSearchTest::inner_, "MAIN", "INNER", 0x1100},
      {&NameSearchTest::shape_, "SHAPE", nullptr, 0x2000}, {&NameSearchTest::factory_, "SHAPE", nullptr, 0x2200},
      {&NameSearchTest::object_, "SHAPE", nullptr, 0x2300}, {&NameSearchTest::area_, "SHAPE", "AREA", 0x2100},
  };
  for (const row& r : rows) {
    prg_name_pair_record pair{};
    call([&] { EXPECT_EQ(prg_name_pair(this->*r.node, &pair, 4), 1); });
    EXPECT_STREQ(pair.first, r.first);
    if (r.second == nullptr) {
      EXPECT_EQ(pair.second, nullptr);
    } else {
      EXPECT_STREQ(pair.second, r.second);
    }
    EXPECT_EQ(pair.kind_code, r.code);
  }
  prg_name_pair_record pair{};
  // With no chunk to be had, the call answers 0 instead of ending, and the record stays empty
  // rather than half filled.
  set_chunk_source([](size_t) -> void* { return nullptr; });
  call([&] { EXPECT_EQ(prg_name_pair(inner_, &pair, 1), 0); });
  EXPECT_EQ(pair.first, nullptr);
  EXPECT_EQ(pair.kind_code, 0);
}

TEST_F(ProgramTreeTest, ModulesAndUnitsAreFoundByIdNameObjectAndProgramSection) {
  prg_node* b = node(nullptr, kCompilationUnit, "B");
  prg_node* a = node(nullptr, kCompilationUnit, "A");
  a->dbi_name = text("a.o");
  b->dbi_name = text("b.o");
  load_module* lib = module("libx.so", {a, b});
  prg_node* lifted = node(nullptr, kCompilationUnit, "L");
  // This is the only unit of liby.so, and that module comes first in the list, so the search for a
  // module with information has to step over it to reach libx.so.
  lifted->points_lifted = 1;
  load_module* quiet = module("liby.so", {lifted});
  call([&] {
    EXPECT_EQ(lm_find_by_name(text("libx.so")), lib);
    // A text that is merely the beginning of a module's name does not match.
    EXPECT_EQ(lm_find_by_name(text("libx.s")), nullptr);
    EXPECT_EQ(lm_find_by_name(nullptr), nullptr);
    EXPECT_EQ(lm_find_by_id(lib->id), lib);
    EXPECT_EQ(lm_find_by_id(999), nullptr);
    EXPECT_EQ(tu_find_by_id(lib, a->unit.tu_ordinal), a);
    EXPECT_EQ(tu_find_by_object(static_cast<prg_node*>(lm_first_tu(lib)), text("b.o")), b);
    // "A.text" is cut to "A" and compared with the unit's name, not with its object name a.o.
    EXPECT_EQ(tu_find_by_program_id(lib, text("A.text")), a);
    EXPECT_EQ(tu_find_by_program_id(lib, text("B.x.text")), nullptr);  // cut at the last "."
    EXPECT_EQ(tu_find_by_program_id(lib, text("B")), b);               // no "." at all: the whole name
    EXPECT_EQ(prg_load_module(a), lib);
    // The module with every unit lifted is passed over.
    EXPECT_EQ(lm_next_with_info(nullptr), lib);
    EXPECT_EQ(lm_next_with_info(lib), nullptr);
    EXPECT_EQ(quiet, ses_modules().first);
  });
  tgt_location place{};
  EXPECT_EQ(prg_module_name(b, &place), &place);
  // The pointers are equal, so the location refers to the module's own text and is valid only as
  // long as that text is.
  EXPECT_EQ(place.module, lib->name);
}

TEST_F(ProgramTreeTest, CodeRangesIncludeTheirLastOffset) {
  prg_node* root = node(nullptr, kCompilationUnit, "A");
  prg_node* a = node(root, kProgram, "A");
  prg_node* b = node(a, kNestedProgram, "B");
  // Each range gives section, kind, ordinal, first offset and last offset. A ends at 0x1F and B
  // begins at 0x20 in the same section, so an error of one at either border would show.
  prg_range a_ranges[] = {{1, kEntryCode, 1, 0x10, 0x1F}, {2, kStatementCode, 0, 0x100, 0x1FF}};
  prg_range b_ranges[] = {{1, kExitCode, 2, 0x20, 0x2F}};
  // The nodes only point to these local arrays, which end with the test body.
  a->ranges = a_ranges;
  a->range_count = 2;
  b->ranges = b_ranges;
  b->range_count = 1;
  struct row {
    int16_t section;
    uint32_t offset;
    prg_node* node;
    int16_t kind;
    int32_t ordinal;
  };
  // Offset 0x20 belongs to B in section 1 but to no node in section 2, so the section has to match
  // as well as the offset.
  const row rows[] = {
      {1, 0x1F, a, kEntryCode, 1}, {1, 0x20, b, kExitCode, 2}, {2, 0x1FF, a, kStatementCode, 0},
      {1, 0x30, nullptr, 0, 0},    {2, 0x20, nullptr, 0, 0},
  };
  for (const row& r : rows) {
    prg_node* found = nullptr;
    int16_t kind = -1;
    EXPECT_EQ(prg_find_in_ranges(root, r.section, r.offset, &found, &kind), r.node != nullptr ? 1 : 0);
    EXPECT_EQ(found, r.node);
    if (r.node != nullptr) {
      EXPECT_EQ(kind, r.kind);
      EXPECT_EQ(prg_range_ordinal(r.node, r.section, r.offset), r.ordinal);
    }
  }
  prg_node* classic = node(nullptr, kCompilationUnit, "K");
  node(classic, kClass, "K");
  EXPECT_EQ(prg_is_class_kind(classic), 1);  // a root answers for its first child
  EXPECT_EQ(prg_is_class_kind(root), 0);
  // An ordinary class is not of a separate kind, and here the node is asked about itself, not
  // through its root.
  EXPECT_EQ(prg_is_separate_kind(classic->first_child), 0);
}

}  // namespace
}  // namespace debugengine::testing
