// A mutation run over what programs and users hand an LW stream's WRITE:
// print control records of any bytes and length, FCB definitions and form
// names of the options, and described-record descriptors with references,
// offsets, columns and attributes of any value. Every WRITE must answer
// one of the driver's answers without a fault (the sanitizers watch).
#include <random>

#include "print/files/lw/tests/lw_test_fixture.h"

namespace {

using namespace lw_testing;

// One test feeds generated input straight to stream_write for 1500 rounds and accepts nothing but
// the listed answers. It needs no log, so it turns off the one the base fixture sets up.
class StreamMutationTest : public LwTest {
 protected:
  // Base members are constructed first, so this setting replaces the log path LwTest has just put
  // into the same variable.
  ScopedEnv no_log_{"LWPRINTLIB_LOG", nullptr};
};

// The alphabet may hold NUL bytes but must not be empty, since its size is the divisor. A length
// of 0 gives an empty string.
std::string random_bytes(std::mt19937& random, size_t length, const std::string& alphabet) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
  return text;
}

TEST_F(StreamMutationTest, AnyInputGivesAnAnswer) {
  // The fixed seed gives the same numbers on each run, so the round named in a failure can be
  // reproduced.
  std::mt19937 random(20261218);
  // The NUL is appended as a character because a string literal converted to std::string would end
  // at it.
  const std::string record_alphabet = std::string("I1S0 ABDFLOPRUZ9X.") + '\0' + '\xFF';
  const std::string fcb_alphabet = "CH1234567890(),LPISZEFORMA ";
  const std::vector<int32_t> answers = {0, -1, -5, -7, -11, -12, -14, -15, -100};
  area_.format_level = 40;
  // Records below have at most 119 bytes, so the copy into the record area stays within this
  // length.
  auto file = opened(120);
  FileControlBlock* block = file->block();
  // These live outside the loop and are never resized, because the descriptors hold their raw
  // addresses from round to round.
  std::vector<PRINT_ITEM_DESCRIPTOR> nodes(12);
  std::vector<CHARACTER_ATTRIBUTE_ENTRY> attributes(4);
  std::vector<uintptr_t> table(4);
  int32_t index = 1;
  std::string data;
  for (int round = 0; round < 1500; ++round) {
    // Odd rounds put "MUT" into the control record's FCB field, which leads the driver to this
    // variable.
    std::string fcb_text = random_bytes(random, random() % 40, fcb_alphabet);
    ScopedEnv fcb("FCBMUT", fcb_text.c_str());
    std::string form = random_bytes(random, random() % 140, "ABC ");
    ScopedEnv form_name("@PRN_FormName_A4", round % 3 == 0 ? form.c_str() : nullptr);
    std::string record;
    uint8_t phrase = static_cast<uint8_t>(random() & 0x3F);
    // Flag 0x10 without 0x20 marks a print control record, about one round in four.
    if ((phrase & 0x30) == 0x10) {
      ControlRecord base;
      base.set(13, round % 2 ? "MUT " : "    ").set(57, round % 3 == 0 ? "A4 " : "   ");
      // Lengths of 100 to 119 keep the whole 100-byte record; shorter ones cut it, down to
      // nothing.
      record = base.bytes.substr(0, random() % 120);
      for (int flips = static_cast<int>(random() % 6); flips-- > 0 && !record.empty();) {
        record[random() % record.size()] = record_alphabet[random() % record_alphabet.size()];
      }
    } else {
      // C3 84 is one UTF-8 letter; drawn singly, the two bytes also form broken sequences.
      record = random_bytes(random, random() % 120, "ABC \xC3\x84");
    }
    // The block is filled by hand because the fixture's write helper would not allow every
    // combination of flags and length.
    std::memcpy(block->record_area, record.data(), record.size());
    block->record_length = static_cast<int32_t>(record.size());
    block->phrase_flags = phrase;
    block->start_key_length = static_cast<uint8_t>(random() % 80);
    block->key_of_reference = static_cast<uint8_t>(random() % 16);
    PrintFileExtension& e = file->storage.extension;
    e.layout_flags = round % 2 ? static_cast<uint8_t>(random() & 0xE8) : 0;
    if (e.layout_flags & PRINT_DESCRIBED_RECORD) {
      data = random_bytes(random, random() % 60, "AB\xC3\x84 ");
      for (CHARACTER_ATTRIBUTE_ENTRY& a : attributes) {
        a = {static_cast<uint8_t>(random() % 3), static_cast<uint8_t>(random() & 0x80), {0, 0},
             static_cast<int16_t>(static_cast<int>(random() % 400) - 2), static_cast<uint16_t>(random() % 3000),
             static_cast<int16_t>(static_cast<int>(random() % 22) - 1), static_cast<int16_t>(random() % 2 ? 90 : 0),
             static_cast<uint8_t>(random() % 5), static_cast<uint8_t>(random() % 5)};
      }
      // All items share this table of four entries, which suffices because largest_index is at
      // most 4.
      for (size_t i = 0; i < table.size(); ++i) table[i] = reinterpret_cast<uintptr_t>(&attributes[i]);
      // A reference may lead to any node, even the item itself, so child and sibling chains can
      // form cycles that the driver has to end.
      auto reference = [&]() -> uintptr_t {
        return random() % 3 == 0 ? 0 : reinterpret_cast<uintptr_t>(&nodes[random() % nodes.size()]);
      };
      for (PRINT_ITEM_DESCRIPTOR& n : nodes) {
        n = {};
        n.first_child = random() % 2 ? reference() : 0;
        n.next_sibling = reference();
        n.flags = static_cast<uint8_t>(random() & 0xA0);
        n.occurrences = static_cast<uint32_t>(random() % 4);
        // Offset and length reach up to 79 + 29 = 108, while the data has at most 59 bytes, so
        // items can lie partly or wholly outside it.
        n.offset = static_cast<uint32_t>(random() % 80);
        n.length = static_cast<uint32_t>(random() % 30);
        n.print_column = static_cast<uint16_t>(random() % 3 ? 0 : random() % 200);
        n.column_pitch = static_cast<uint16_t>(random() % 2000);
        n.largest_index = static_cast<uint32_t>(random() % 5);
        n.index_reference = random() % 4 == 0 ? reinterpret_cast<uintptr_t>(&index) : 0;
        // The compiler gives every item as many entries as its largest index.
        n.attribute_table = reinterpret_cast<uintptr_t>(table.data());
      }
      // From -1 to 4, so the index can be negative, zero or above an item's largest_index. Items
      // see the change because they hold its address.
      index = static_cast<int32_t>(random() % 6) - 1;
      e.described_data = data.data();
      e.described_length = static_cast<uint32_t>(data.size());
      e.root_descriptor = &nodes[0];
      // Drawn independently of the tree, so the count may disagree with the items that can be
      // reached.
      e.printable_count = static_cast<uint32_t>(random() % 10);
    }
    int32_t answer = printfiles::lw::stream_write(&area_, block);
    ASSERT_NE(std::find(answers.begin(), answers.end(), answer), answers.end()) << answer << " in round " << round;
  }
  // Whatever the rounds did, including refused WRITEs, the stream must still close normally.
  ASSERT_EQ(close(*file), 0) << last_report();
}

}  // namespace
