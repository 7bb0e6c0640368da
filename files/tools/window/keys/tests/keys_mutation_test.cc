// A mutation run over the key list dialogs: random entries (empty, quoted,
// double-byte, without an ANSI form, up to 4,096 characters) and random
// actions, the list-position dialog answered at random. Each dialog ends
// with its key list area rewritten within bounds or left as it was.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/keys/key_list_area.h"
#include "files/tools/window/tests/keys_user_script.h"

namespace {

using namespace filetoolwin;
namespace ui = platform::ui;

// One call in five gives an empty text, one in five a text about as long as the area, and the rest
// join up to 11 pieces, which may again be none.
std::u16string random_text(std::mt19937& random) {
  static const std::u16string pieces[] = {u"(0,8)", u"D(", u"/", u",N", u")", u"\"", u" ", u"ｱ", u"キー",
                                          u"\U0001F600", u"9", u",", u"PIC X()", u"ACND"};
  std::u16string text;
  switch (random() % 5) {
    case 0: return text;
    // Lengths are 4,096, 4,095 or 4,094 characters. As digits only the last fits, with its two
    // terminators; as double-byte characters none of them does.
    case 1: return std::u16string(kKeyListSize - random() % 3, random() % 2 ? u'9' : u'キ');
    default:
      for (size_t n = random() % 12; n > 0; --n) text += pieces[random() % std::size(pieces)];
      return text;
  }
}

// The title is checked first because Move may have opened the list-position dialog, and the next
// step then gets that one. Results of the actions are ignored, since many of them cannot succeed
// in the current state.
void random_action(std::mt19937& random, ui::WindowHandle dialog, bool sort_dialog) {
  if (ui::window_title(dialog) == u"Move") {
    ui::type_into_item(dialog, 1801, random() % 2 ? std::u16string(u"1") : random_text(random));
    ui::click_item(dialog, random() % 4 ? ui::kOkCommand : ui::kCancelCommand);
    return;
  }
  static const uint32_t index_edits[] = {1801, 1811};
  static const uint32_t sort_edits[] = {2101, 2111};
  // Add appears three times in the eight so that lists tend to grow. The last two are the sort
  // dialog's radio buttons, which the index dialog does not have.
  static const uint32_t buttons[] = {1421, 1423, 1831, 1422, 1421, 1421, 2121, 2131};
  uint32_t list = sort_dialog ? 1802 : 1812;
  switch (random() % 6) {
    case 0:
      ui::type_into_item(dialog, sort_dialog ? sort_edits[random() % 2] : index_edits[random() % 2], random_text(random));
      break;
    case 1: {
      auto count = static_cast<intptr_t>(ui::list_items(dialog, list).size());
      // Picks from -1 to the last entry, so no selection is tried as well: with 2 entries the
      // values are -1, 0 and 1.
      ui::select_list_item(dialog, list, count == 0 ? -1 : static_cast<intptr_t>(random() % (count + 1)) - 1);
      break;
    }
    case 2:
      // Covers -1 and the 15 attribute rows 0 to 14.
      if (sort_dialog) ui::select_list_item(dialog, 2141, static_cast<intptr_t>(random() % 16) - 1);
      break;
    case 5: ui::click_item(dialog, ui::kOkCommand); break;
    default: ui::click_item(dialog, buttons[random() % std::size(buttons)]); break;
  }
}

class KeyMutationTest : public keys_test::UserScript {};

TEST_F(KeyMutationTest, RandomEditingEndsWithinTheArea) {
  // A fixed seed, shared by all rounds, makes a run repeatable; a round depends on how many
  // numbers the earlier ones used.
  std::mt19937 random(20261218);
  for (int round = 0; round < 60; ++round) {
    bool sort_dialog = round % 2 == 1;
    std::array<char, kKeyListSize> area{};
    // These are index keys, so in odd rounds the sort dialog also has to cope with entries that
    // name no known attribute.
    ASSERT_TRUE(write_key_list(area.data(), {"(0,4)", "D(4,2)"}));
    auto before = area;
    std::vector<keys_test::Step> steps;
    for (int i = 0; i < 25; ++i) {
      steps.push_back([&random, sort_dialog](ui::WindowHandle dialog) { random_action(random, dialog, sort_dialog); });
    }
    play(std::move(steps));
    int32_t result = sort_dialog ? run_sort_key_dialog(nullptr, area.data()) : run_index_key_dialog(nullptr, area.data());
    // Empties the message queue so nothing left from this dialog reaches the next round.
    while (ui::peek_message()) {
    }
    if (result == 0) {
      EXPECT_EQ(area, before) << "round " << round;
      continue;
    }
    std::vector<std::string> entries = read_key_list(area.data());
    ASSERT_FALSE(entries.empty()) << "round " << round;
    // Counts the bytes the list takes: 1 for the final terminator, then each entry with its own.
    // The two starting entries would give 1 + 6 + 7 = 14.
    size_t used = 1;
    for (const std::string& entry : entries) {
      EXPECT_FALSE(entry.empty());
      used += entry.size() + 1;
    }
    EXPECT_LE(used, kKeyListSize);
  }
  play({});  // dialogs that ended early leave steps unplayed
}

}  // namespace
