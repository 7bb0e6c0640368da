#include "files/drivers/tests/access_method_fixture.h"

namespace {

using BlockTest = AccessMethodTest;

TEST_F(BlockTest, KindNamesGiveTypeCodesAndInterfaceKinds) {
  struct Case {
    const char* kind;
    uint8_t type;
    uint8_t interface_kind;
  };
  const Case cases[] = {
      {"ESDS", 1, 9},  {"RRDS", 2, 9},  {"KSDS", 3, 9},  {"    ", 9, 9},  {"TEXT", 17, 9},
      {"BINA", 18, 16}, {"FIFO", 19, 16}, {"SPCL", 20, 16}, {"SSIN", 26, 16}, {"SSOT", 27, 16},
      {"SSER", 28, 16}, {"ANY ", 0, 9},  {"SSCT", 29, 16},
  };
  for (const Case& c : cases) {
    Path path(c.kind);
    path.acb.handles[0] = 7;
    path.acb.result = 0x35;
    prepare(path);
    const ACB& acb = path.acb;
    EXPECT_EQ(acb.type_code, c.type) << c.kind;
    EXPECT_EQ(acb.served_type, c.type) << c.kind;
    EXPECT_EQ(acb.control_area.interface_kind, c.interface_kind) << c.kind;
    EXPECT_EQ(acb.control_area.interface_level, 5);
    EXPECT_EQ(std::memcmp(acb.control_area.eye_catcher, "ACB ", 4), 0);
    EXPECT_EQ(acb.control, &acb.control_area);
    EXPECT_EQ(acb.record_size_word, &acb.control_area.record_size);
    EXPECT_EQ(acb.control_area.record_size_word, &acb.control_area.record_size);
    EXPECT_EQ(acb.handles[0], -1);
    EXPECT_EQ(acb.handles[1], -1);
    EXPECT_EQ(acb.result, 0) << "out fields are cleared";
    EXPECT_EQ(vwa()->current_prime, &acb);
  }
  EXPECT_EQ(vwa()->acb_count, std::size(cases));
}

TEST_F(BlockTest, ExclusiveOpensByOptionLockModeAndDirection) {
  struct Case {
    uint32_t options_1;
    uint32_t options_2;
    bool exclusive;
  };
  const Case cases[] = {
      {ACB_DIRECTION_INPUT, ACB_OPT2_EXCLUSIVE, true},
      {ACB_DIRECTION_INPUT, ACB_OPT2_LOCK_MODE_2, true},
      {ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN, ACB_OPT2_LOCK_MODE_1, true},
      {ACB_DIRECTION_OUTPUT, ACB_OPT2_LOCK_MODE_1, false},
      {ACB_DIRECTION_INPUT_OUTPUT | ACB_OUTPUT_OPEN, ACB_OPT2_LOCK_MODE_3, false},
      {ACB_DIRECTION_OUTPUT, 0, true},
      {ACB_DIRECTION_INPUT_OUTPUT, 0, true},
      {ACB_DIRECTION_INPUT, 0, false},
      {ACB_DIRECTION_OUTPUT, ACB_OPT2_LOCK_MODE_2 | ACB_OPT2_LOCK_MODE_1, true},
  };
  for (const Case& c : cases) {
    Path path("KSDS");
    path.acb.options_1 = c.options_1;
    path.acb.options_2 = c.options_2;
    prepare(path);
    EXPECT_EQ(path.acb.exclusive == ACB_EXCLUSIVE, c.exclusive) << std::hex << c.options_1 << " " << c.options_2;
  }
}

// A KSDS of a 4-byte and a 6-byte component, and an alternate key.
struct SplitKeys {
  KeyDescriptor keys[2]{};
  KeyComponent components[3]{};
  SplitKeys() {
    keys[0] = {0, 2, 10, 0, 0, 0, {}, 12};
    keys[1] = {0, 1, 5, 1, 0, KEY_DUPLICATES, {}, 40};
    components[0].position = 12;
    components[0].length = 4;
    components[1].position = 0x0120;
    components[1].length = 6;
    components[2].position = 40;
    components[2].length = 5;
  }
};

TEST_F(BlockTest, RplTakesItsOptionsAndTheKeyDescriptionList) {
  SplitKeys split;
  uint8_t key_list[16] = {};
  uint32_t record_number = 0;
  Path path("KSDS", "DYN");
  path.acb.keys = split.keys;
  path.acb.key_components = split.components;
  path.rpl.key_list = key_list;
  path.rpl.record_number = &record_number;
  path.rpl.options_1 = RPL_OPT1_KEYED;
  path.rpl.options_2 = 0x40000;
  path.rpl.write_length = 60;
  path.rpl.start_key_length = 7;
  path.rpl.result = 0x7F01;
  prepare(path);
  const RPL& rpl = path.rpl;
  EXPECT_EQ(text(rpl.buffer_state, 2), "NO");
  EXPECT_EQ(rpl.current_options_1, RPL_OPT1_KEYED);
  EXPECT_EQ(rpl.current_options_2, 0x40000u);
  EXPECT_EQ(rpl.length_read, 60u);
  EXPECT_EQ(rpl.current_start_key_length, 7);
  EXPECT_EQ(rpl.record_number_copy, &record_number);
  EXPECT_EQ(rpl.result, 0);
  EXPECT_EQ(rpl.control, &rpl.control_area);
  EXPECT_EQ(std::memcmp(rpl.control_area.eye_catcher, "RPL ", 4), 0);
  EXPECT_EQ(rpl.control_area.rcb, rcb_);
  // Key number, then position (low byte first) and length of each component.
  const uint8_t expected[] = {0, 12, 0, 4, 0x20, 0x01, 6};
  ASSERT_EQ(rpl.key_list_length, sizeof expected);
  EXPECT_EQ(std::memcmp(key_list, expected, sizeof expected), 0);

  // Request 24 only ever adds option bits.
  path.rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  path.rpl.options_2 = 0;
  path.rpl.change_code = 2;
  EXPECT_EQ(request(AM_CHANGE_RPL, &path.rpl), 0);
  EXPECT_EQ(rpl.current_options_1, RPL_OPT1_KEYED);
  path.rpl.change_code = 128;
  EXPECT_EQ(request(AM_CHANGE_RPL, &path.rpl), 0);
  EXPECT_EQ(rpl.current_options_1, RPL_OPT1_KEYED | RPL_OPT1_SEQUENTIAL);
  EXPECT_EQ(rpl.current_options_2, 0x40000u);
}

TEST_F(BlockTest, DirectFilesAnswerTheirOwnResultWord) {
  Path path("SSOT");
  prepare(path);
  EXPECT_EQ(text(path.rpl.buffer_state, 2), "FR");
  EXPECT_EQ(path.rpl.control_area.result_word_address, &path.rpl.control_area.result_word);
  path.rpl.control_area.result_word = 0x7F06;
  path.rpl.sub_code = 1;
  EXPECT_EQ(request(AM_QUERY_RPL, &path.rpl), 0);
  EXPECT_EQ(path.rpl.answer, 0x7F06);
  for (uint8_t nothing : {3, 4, 5, 17}) {
    path.rpl.sub_code = nothing;
    EXPECT_EQ(request(AM_QUERY_RPL, &path.rpl), 0);
  }
}

TEST_F(BlockTest, QueriesAnswerRecordAndKeyFieldsOnce) {
  SplitKeys split;
  Path path("KSDS");
  path.acb.keys = split.keys;
  path.acb.key_components = split.components;
  path.acb.options_2 = ACB_OPT2_VARIABLE;
  path.acb.maximum_record = 200;
  prepare(path);
  as_opened(path.acb);
  ACB& acb = path.acb;
  auto query = [&](uint8_t sub_code) {
    acb.sub_code = sub_code;
    EXPECT_EQ(request(AM_QUERY_ACB, &acb), 0);
    return acb.answer;
  };
  EXPECT_EQ(query(AM_QUERY_RECORD_LENGTH), 200);
  EXPECT_EQ(query(AM_QUERY_VARIABLE), 1);
  EXPECT_EQ(query(AM_QUERY_KEY_POSITION), 12);
  EXPECT_EQ(query(AM_QUERY_KEY_LENGTH), 10);
  EXPECT_EQ(query(AM_QUERY_HALF_WORD_38), 0);
  EXPECT_EQ(query(AM_QUERY_WORD_52), 0);
  // Worked out once: a later change of the block is not seen.
  acb.maximum_record = 300;
  EXPECT_EQ(query(AM_QUERY_RECORD_LENGTH), 200);
  EXPECT_EQ(acb.control_area.query_cache, ACB_CACHED_RECORD | ACB_CACHED_KEY);

  // The result: already mapped, then the override's negative.
  acb.result = 0x7F04;
  acb.state |= ACB_STATE_MAPPED;
  EXPECT_EQ(query(AM_QUERY_RESULT), 0x7F04);
  EXPECT_FALSE(acb.state & ACB_STATE_MAPPED);
  acb.override_code = 0x30;
  EXPECT_EQ(query(AM_QUERY_RESULT), -0x30);
}

TEST_F(BlockTest, RecordLengthOfStreamsAndFiles) {
  // A shared standard stream answers its buffer's record size, other
  // streams and files their maximum record length.
  struct Case {
    const char* kind;
    uint8_t marker;
    uint32_t length;
  };
  const Case cases[] = {{"SSOT", 0xFF, 444}, {"SSOT", 0xFD, 80}, {"TEXT", 0xFF, 80}, {"ESDS", 0, 80}};
  for (const Case& c : cases) {
    Path path(c.kind);
    path.acb.options_2 = ACB_OPT2_VARIABLE;
    prepare(path);
    path.acb.text_record_size = 300;
    path.acb.control_area.name_marker = c.marker;
    path.rpl.control_area.pending = 444;
    path.acb.sub_code = AM_QUERY_RECORD_LENGTH;
    ASSERT_EQ(request(AM_QUERY_ACB, &path.acb), 0);
    EXPECT_EQ(path.acb.answer, c.length) << c.kind;
    path.acb.sub_code = AM_QUERY_RECORD_SIZE;
    ASSERT_EQ(request(AM_QUERY_ACB, &path.acb), 0);
    EXPECT_EQ(path.acb.answer, 444);
  }
}

TEST_F(BlockTest, KindTestsMatchWithinTheirGroup) {
  struct Case {
    const char* kind;
    uint8_t wanted;
    bool matches;
  };
  const Case cases[] = {
      {"SSOT", ACB_TYPE_TEXT, true},  {"KSDS", ACB_TYPE_ESDS, true},  {"KSDS", ACB_TYPE_KSDS, true},
      {"TEXT", ACB_TYPE_SSIN, true},  {"TEXT", ACB_TYPE_BINA, false}, {"SSIN", ACB_TYPE_SSOT, false},
      {"ESDS", ACB_TYPE_TEXT, false}, {"BINA", ACB_TYPE_BINA, true},  {"FIFO", ACB_TYPE_TEXT, false},
  };
  for (const Case& c : cases) {
    Path path(c.kind);
    prepare(path);
    as_opened(path.acb);
    path.acb.sub_code = AM_TEST_KIND;
    path.acb.type_code = c.wanted;
    EXPECT_EQ(request(AM_TEST_ACB, &path.acb) == 0, c.matches) << c.kind << " as " << int(c.wanted);
  }
  // Every file of the file manager reports its kind as the file manager's.
  for (const char* kind : {"ESDS", "RRDS", "KSDS", "TEXT"}) {
    Path path(kind);
    prepare(path);
    as_opened(path.acb);
    path.acb.sub_code = AM_TEST_KIND;
    request(AM_TEST_ACB, &path.acb);
    EXPECT_EQ(text(path.acb.reported_kind, 4), "VXFM") << kind;
  }
}

TEST_F(BlockTest, PrimeKeyAndOpenInformationTests) {
  SplitKeys split;
  Path unique("KSDS");
  unique.acb.keys = split.keys;
  prepare(unique);
  as_opened(unique.acb);
  unique.acb.sub_code = AM_TEST_KIND;
  unique.acb.type_code = ACB_TYPE_PRIME_KEY_TEST;
  EXPECT_EQ(request(AM_TEST_ACB, &unique.acb), 0);
  Path duplicates("KSDS");
  duplicates.acb.keys = &split.keys[1];
  prepare(duplicates);
  as_opened(duplicates.acb);
  duplicates.acb.sub_code = AM_TEST_KIND;
  duplicates.acb.type_code = ACB_TYPE_PRIME_KEY_TEST;
  EXPECT_EQ(request(AM_TEST_ACB, &duplicates.acb), -1);

  ACB& acb = unique.acb;
  acb.sub_code = AM_TEST_OPEN_INFO;
  acb.type_code = 1;
  acb.state = ACB_STATE_OPEN | ACB_STATE_CREATED;
  EXPECT_EQ(request(AM_TEST_ACB, &acb), 0) << "created by an OPEN that was not for output";
  acb.state = ACB_STATE_OPEN | ACB_STATE_CREATED_OUTPUT;
  EXPECT_EQ(request(AM_TEST_ACB, &acb), -1);
  acb.type_code = 2;
  acb.state = ACB_STATE_OPEN | ACB_STATE_NO_INFO_7;
  EXPECT_EQ(request(AM_TEST_ACB, &acb), -1);
  EXPECT_EQ(request(AM_TEST_ACB, &acb), 0) << "the first test clears the bit";
  acb.type_code = 3;
  EXPECT_EQ(request(AM_TEST_ACB, &acb), -1);
}

}  // namespace
