// Descriptor chains, numeric attributes and integer values of the items of
// tests/programs/data_refs.s, from their data description records: the
// categories by type code and length, the table levels of a table of two
// dimensions, DEPENDING ON counts the program holds, length items, index
// names, and records that link back to themselves.
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/tests/data_refs_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using namespace drefs;

struct chain_facts {
  uint16_t status = 0xFFFF;
  std::vector<uint8_t> categories;
  std::vector<uint32_t> lengths, upper_bounds;
  std::vector<uint16_t> code_classes;
  std::vector<uint8_t> flags_1, flags_2;
  uint16_t bit_offset = 0;
};

class ItemDescriptorsTest : public DataRefsTest {
 protected:
  chain_facts chain_of(int index) {
    chain_facts facts;
    in_scope([&] {
      item_desc* chain = nullptr;
      facts.status = cnv_make_item_desc(inner_, inner_items_[static_cast<size_t>(index)], nullptr, &chain);
      for (const item_desc* d = chain; d != nullptr; d = d->next) {
        facts.categories.push_back(d->category);
        facts.lengths.push_back(d->length);
        facts.upper_bounds.push_back(d->upper_bound);
        facts.code_classes.push_back(d->code_class);
        facts.flags_1.push_back(d->flags_1);
        facts.flags_2.push_back(d->flags_2);
        facts.bit_offset = d->bit_offset;
      }
    });
    return facts;
  }
};

TEST_F(ItemDescriptorsTest, CategoriesLengthsAndCodeClassesFollowTheTypeCode) {
  struct row {
    int item;
    uint8_t category;
    uint32_t length;
    uint16_t code_class;
  };
  for (const row& r : {row{kBin3, 'B', 3, 0x81}, row{kBin5, 'J', 5, 0x81}, row{kCnt0, '7', 4, 0x81},
                       row{kText10, 17, 10, 0x81}, row{kNat, 18, 10, 0x81}, row{kZoned, 31, 3, 0x81},
                       row{kPacked3, 32, 2, 0x81}, row{kPtr, 22, 8, 0x81}, row{kT2, 35, 24, 0x81},
                       row{kExceptionObject, 'X', 8, 0x81}, row{kBits, 16, 5, 0x81}}) {
    SCOPED_TRACE(r.item);
    const chain_facts facts = chain_of(r.item);
    EXPECT_EQ(facts.status, kDescBuilt);
    EXPECT_THAT(facts.categories, ElementsAre(r.category));
    EXPECT_THAT(facts.lengths, ElementsAre(r.length));
    EXPECT_THAT(facts.code_classes, ElementsAre(r.code_class));
  }
  const chain_facts bits = chain_of(kBits);
  EXPECT_EQ(bits.flags_1[0] & 0x10, 0x10);
  EXPECT_EQ(bits.bit_offset, 3);
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(ItemDescriptorsTest, ATableOfTwoDimensionsGivesThreeDescriptors) {
  const chain_facts cell = chain_of(kCell);
  EXPECT_EQ(cell.status, kDescBuilt);
  EXPECT_THAT(cell.categories, ElementsAre(25, 25, '6'));
  EXPECT_THAT(cell.upper_bounds, ElementsAre(3u, 4u, 0u));
  EXPECT_THAT(cell.lengths, ElementsAre(8u, 2u, 2u));
}

TEST_F(ItemDescriptorsTest, DependingOnCountsAreReadAndKeptWithinTheirBounds) {
  // CNT0 holds 0 (minimum 1), CNT20 holds 20 (maximum 10), CNT3 holds 3.
  for (const auto& [table, upper] : {std::pair{kTabA, 1u}, std::pair{kTabB, 10u}, std::pair{kTabC, 3u}}) {
    SCOPED_TRACE(table);
    const chain_facts facts = chain_of(table);
    EXPECT_EQ(facts.status, kDescBuilt);
    EXPECT_THAT(facts.categories, ElementsAre(25, '6'));
    EXPECT_EQ(facts.upper_bounds[0], upper);
  }
}

TEST_F(ItemDescriptorsTest, ALengthItemGivesBothLengthsOrStatusThreeWhenItHoldsZero) {
  const chain_facts zero = chain_of(kVarLen0);
  EXPECT_EQ(zero.status, kDescLengthZero);
  EXPECT_THAT(zero.lengths, ElementsAre(0u));
  EXPECT_EQ(zero.flags_2[0] & 0x02, 0x02);
  const chain_facts six = chain_of(kVarLen6);
  EXPECT_EQ(six.status, kDescBuilt);
  EXPECT_THAT(six.lengths, ElementsAre(6u));
}

TEST_F(ItemDescriptorsTest, AnIndexNameIsFollowedByTheChainOfItsTable) {
  const chain_facts index = chain_of(kIdx);
  EXPECT_EQ(index.status, kDescBuilt);
  EXPECT_THAT(index.categories, ElementsAre('=', 25, '6'));
  EXPECT_THAT(index.lengths, ElementsAre(4u, 2u, 2u));
  EXPECT_EQ(index.upper_bounds[1], 3u);
}

TEST_F(ItemDescriptorsTest, ObjectReferencesNameTheirClass) {
  struct row {
    int item;
    uint8_t category;
    uint16_t reference_kind;
    const char* class_name;
  };
  for (const row& r : {row{kOref1, 'X', 0x04, "NOCLASS"}, row{kOref2, 'X', 0x08, "INNER"},
                       row{kExceptionObject, 'X', 0, ""}, row{kObjectItem, 'Z', 1, ""}}) {
    SCOPED_TRACE(r.item);
    in_scope([&] {
      item_desc* chain = nullptr;
      ASSERT_EQ(cnv_make_item_desc(inner_, inner_items_[static_cast<size_t>(r.item)], nullptr, &chain), 0);
      EXPECT_EQ(chain->category, r.category);
      EXPECT_EQ(chain->length, 8u);
      EXPECT_EQ(chain->object_ref_kind, r.reference_kind);
      const std::string name =
          chain->class_name != nullptr ? std::string(name_bytes(chain->class_name), chain->class_name->length) : "";
      EXPECT_EQ(name, r.class_name);
    });
  }
}

TEST_F(ItemDescriptorsTest, AVariableGroupTakesItsCurrentLengthWhenAskedFor) {
  struct row {
    uint8_t options;
    uint32_t count;
    uint16_t status;
    uint32_t length;
  };
  for (const row& r : {row{0, 2, kDescBuilt, 14}, row{kOptionCurrentLength, 2, kDescBuilt, 8},
                       row{kOptionCurrentLength, 5, kDescBuilt, 14}, row{kOptionCurrentLength, 7, kDescGroupLength, 14}}) {
    SCOPED_TRACE(r.count);
    ses_operand().item_options = r.options;
    in_scope([&] {
      // VCOUNT's storage, the data area's first word.
      ASSERT_EQ(nam_write_item(bias_ + symbol("$DREFS.DATA"), sizeof r.count, inner_, &r.count), 0);
      item_desc* chain = nullptr;
      EXPECT_EQ(cnv_make_item_desc(inner_, inner_items_[kVGroup], nullptr, &chain), r.status);
      EXPECT_EQ(chain->length, r.length);
      EXPECT_EQ(chain->declared_length, 14u);
    });
  }
  ses_operand().item_options = 0;
}

TEST_F(ItemDescriptorsTest, NumericAttributesComeFromTheSignByteAndTheTypePart) {
  struct row {
    uint8_t sign, second_flags, decimal_header;
    uint8_t flags_1, flags_2;
  };
  for (const row& r : {row{0x10, 0, 0, 0x04, 0}, row{0x18, 0, 0, 0x0C, 0}, row{0x1C, 0, 0, 0x1C, 0},
                       row{0x60, 0, 0, 0x03, 0}, row{0x80, 0x10, 1, 0x20, 0x30}}) {
    SCOPED_TRACE(r.sign);
    in_scope([&] {
      ses_operand().scopes->header[2] = r.decimal_header;
      uint8_t* copy = dd_copy(inner_items_[kZoned]);
      copy[6] = r.sign;
      copy[2] = r.second_flags;
      num_attr* numeric = nullptr;
      ASSERT_EQ(cnv_make_num_attr(copy, &numeric), 0);
      EXPECT_EQ(numeric->digits, 3);
      EXPECT_EQ(numeric->flags_1, r.flags_1);
      EXPECT_EQ(numeric->flags_2, r.flags_2);
    });
  }
}

TEST_F(ItemDescriptorsTest, IntegerValuesAreReadThroughTheGeneralMove) {
  struct row {
    int item;
    uint16_t status;
    int32_t value;
  };
  for (const row& r : {row{kCnt20, 0, 20}, row{kMinus1, 0, -1}, row{kZoned, 0, 123}, row{kPacked3, 0, 123},
                       row{kBig, kDescNotAvailable, 0}}) {
    SCOPED_TRACE(r.item);
    in_scope([&] {
      int32_t value = 0;
      EXPECT_EQ(cnv_fetch_int_value(inner_, inner_items_[static_cast<size_t>(r.item)], nullptr, &value), r.status);
      if (r.status == 0) {
        EXPECT_EQ(value, r.value);
      }
    });
  }
}

TEST_F(ItemDescriptorsTest, AReferenceForAFrameHoldsTheItemsAddress) {
  in_scope([&] {
    data_ref* ref = nullptr;
    item_desc* chain = nullptr;
    ASSERT_EQ(cnv_resolve_for_frame(inner_items_[kFramed], inner_, &inner_frame_, &ref, &chain), 0);
    EXPECT_EQ(ref->address, frame_pointer_ - 16);
    EXPECT_EQ(ref->scope, &inner_frame_);
    EXPECT_EQ(std::string(name_bytes(ref->name), ref->name->length), "FRAMED");
    opr_free_data_ref(ref);
    opr_free_item_desc(chain);
    // Without a frame the item is not available: status 4, address 0.
    ASSERT_EQ(cnv_resolve_for_frame(inner_items_[kFramed], inner_, nullptr, &ref, &chain), kDescLengthItemMissing);
    EXPECT_EQ(ref->address, 0u);
  });
  EXPECT_EQ(read<uint32_t>(frame_pointer_ - 16), 0x44332211u);
}

TEST_F(ItemDescriptorsTest, DamagedRecordsEndWithAnInternalErrorNotAHang) {
  // A table that depends on itself.
  EXPECT_EQ(chain_of(kLoopTable).status, 0xFFFF);
  EXPECT_FALSE(internal_errors().empty());
  // A type code outside the table, a binary of nine bytes, a code-set byte
  // not listed.
  struct damage {
    int item;
    void (*apply)(uint8_t* record);
  };
  for (const damage& d : {damage{kText10, [](uint8_t* r) { r[get_u16(r + 50)] = 99; }},
                          damage{kBin5, [](uint8_t* r) { r[get_u16(r + 38) + 4] = 9; }},
                          damage{kText10, [](uint8_t* r) { r[7] = 4; }}}) {
    front_end::messages.clear();
    in_scope([&] {
      uint8_t* copy = dd_copy(inner_items_[static_cast<size_t>(d.item)]);
      d.apply(copy);
      item_desc* chain = nullptr;
      cnv_make_item_desc(inner_, copy, nullptr, &chain);
      ADD_FAILURE() << "built";
    });
    EXPECT_FALSE(internal_errors().empty());
  }
}

}  // namespace
}  // namespace debugengine::testing
