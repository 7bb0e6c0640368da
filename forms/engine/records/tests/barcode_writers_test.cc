// The bar code, postal code and protection writers on a PDF session:
// fields of a form written by formdefs, turned into the writers' item
// kinds once the form is loaded (the form files here carry text fields
// only), written by name through the session's write entry, rendered at
// 600 dpi and read back by zbarimg, ZXingReader and pdftotext; the data
// conversions and check digits as tables.
#include <cstring>

#include "forms/engine/pdf/tests/barcode_readers.h"
#include "forms/engine/records/barcode_data.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace barcode_writers_test {

using formengine::BarData;
using formengine::BarLength;
using formengine::result_code;

void put32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

class BarcodeWriters : public RecordsSession {
 protected:
  // T: a text field on line 2; B: the field turned into a writer's kind,
  // on line 10 at column 10, reading up to 200 bytes; both in group G.
  void open_form(const std::string& settings = "") {
    FormFileBuilder f = plain_form();
    f.field({.name = "T", .type = 0x22, .line = 1, .column = 2, .width = 4, .length = 4})
        .field({.name = "B", .type = 0x22, .line = 9, .column = 10, .width = 200, .length = 200});
    f.group({.name = "G", .record = true, .start = 1, .height = 20, .fields = {0, 1}});
    form("F", f);
    open_job(settings);
    // The first write loads the form.
    ASSERT_EQ(write("  ", "T", "F", "    ", "TEXT"), 0) << status();
  }
  formengine::form_model::PMedItem* item(const char* name) { return field_item(name); }
  // B as an area bar code of `kind` over a field of `width` by `height`
  // (1/7200 inch).
  formengine::form_model::PMedItem* area_barcode(uint8_t kind, uint32_t width = 20000, uint32_t height = 5000) {
    formengine::form_model::PMedItem* f = item("B");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return nullptr;
    f->head.kind = formengine::form_model::kItemSelector16;
    std::memset(f->large, 0, sizeof f->large);
    f->large[0] = kind;
    put32(f->large + 4, height);
    put32(f->large + 8, width);
    return f;
  }
  ZqErrCtx* ctx() { return &session()->own_context; }
  std::string page_png() const { return engine_testing::rendered_page(output()); }
  std::string bcde_data(size_t index = 0) const {
    const auto bars = recorded("bcde");
    if (index >= bars.size()) return "(none)";
    const std::string& line = bars[index];
    const size_t at = line.find(" data=") + 6;
    std::string bytes;
    for (size_t i = at; i + 1 < line.size() && line[i] != ' '; i += 2)
      bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
    return bytes;
  }
};

TEST_F(BarcodeWriters, Code128WithFncThroughTheWrite) {
  open_form("BARFNC1 7E\n");
  area_barcode(9);
  ASSERT_EQ(write("  ", "B", "F", "    ", "AB~12"), 0) << status();
  finish();
  EXPECT_EQ(bcde_data(), std::string("AB\xF0" "12", 5));
  // FNC1 inside the data reads as the group separator.
  EXPECT_EQ(engine_testing::zbar_read(page_png()), "CODE-128:AB\x1d" "12");
}

TEST_F(BarcodeWriters, QrCodeRunsThroughTheWrite) {
  open_form("BARQRDATALEN ALL\n");
  area_barcode(216, 10000, 10000);
  const std::string runs("AB\0CD", 5);
  ASSERT_EQ(write("  ", "B", "F", "    ", runs), 0) << status();
  finish();
  EXPECT_EQ(bcde_data(), runs);
  EXPECT_EQ(engine_testing::zxing_read(page_png(), "QRCode"), "QRCode:" + runs);
}

TEST_F(BarcodeWriters, LengthPrefixesAndTheirWarnings) {
  open_form("BARQRDATALEN LEN\n");
  area_barcode(216, 10000, 10000);
  struct Case {
    std::string data;
    std::string status;
    uint16_t detail;
  } cases[] = {
      {std::string("\0\x05", 2), "47", 0x02B6},            // no more than the prefix
      {std::string("\0\x05" "ABCD", 6), "47", 0x02B7},     // shorter than it says
      {std::string("\0\0" "ABCD", 6), "47", 0x02B7},       // a length of 0
      {std::string("\0\x05" "ABCDE", 7), "00", 0},
  };
  for (const auto& c : cases) {
    write("  ", "B", "F", "    ", c.data);
    EXPECT_EQ(status(), c.status) << c.data.size();
    if (c.detail != 0) {
      EXPECT_EQ(detail(), c.detail);
    }
  }
  finish();
  ASSERT_EQ(recorded("bcde").size(), 1u) << "only the last field is drawn";
  EXPECT_EQ(bcde_data(), "ABCDE");
}

TEST_F(BarcodeWriters, AFailedBarCodeLeavesAWarningAndTheGroupPrints) {
  open_form("BARFNC2 00\n");
  area_barcode(9);
  EXPECT_EQ(write("  ", "G", "F", "    ", "GRUP..........AB12"), -1);
  EXPECT_EQ(status(), "9K");
  EXPECT_EQ(detail(), 0x02B1);
  // The report names the bar code field, not the text field written
  // before it, and shows the field's bytes of the record.
  const std::string message = ctx()->message;
  EXPECT_EQ(message.substr(0, message.find('\n')), "1," + std::string(ctx()->form_file) + ",G       ,B") << message;
  EXPECT_NE(message.find("475255502E2E2E2E2E2E2E2E2E2E41423132"), std::string::npos) << message;
  finish();
  EXPECT_TRUE(recorded("bcde").empty());
  EXPECT_NE(word(words(), "GRUP"), nullptr) << "the group's text field is printed";
}

// In a UCS-2 session the record names are UCS-2 and the form's names stay
// single-byte: the record name is converted to find the group, and the
// report names the group and the failing field as the form does.
TEST_F(BarcodeWriters, TheReportNamesTheFieldInTheSystemCode) {
  FormFileBuilder f = plain_form();
  f.field({.name = "BC", .type = 0x22, .line = 9, .column = 10, .width = 200, .length = 200});
  f.group({.name = "GR", .record = true, .start = 1, .height = 20, .fields = {0}});
  form("F", f);
  openblk_.head[0] = 16;
  openblk_.head[2] = 1;   // little-endian UCS-2
  open_job("BARFNC2 00\n");
  auto ucs2 = [](const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{c, '\0'};
    return out;
  };
  auto write_group = [&](const std::string& data) {
    set_padded(0, "  ", 2);
    std::memcpy(forms::control_field(ctl_, 2), ucs2("GR  ").data(), 8);
    set_padded(10, "F", 8);
    set_padded(18, "    ", 4);
    const uint32_t length = static_cast<uint32_t>(data.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    record_ = data;
    return ZelpWriteLib(handle_, &ctl_, record_.data());
  };
  ASSERT_EQ(write_group(ucs2("1234")), 0) << status();   // the form is loaded
  formengine::form_model::PMACSTBL* t = session()->records.medium;
  ASSERT_NE(t, nullptr);
  auto* bc = reinterpret_cast<formengine::form_model::PMedItem*>(t->items[formengine::form_model::kTableSelector0]);
  ASSERT_EQ(std::string(bc->head.name, 4), "BC  ");
  bc->head.kind = formengine::form_model::kItemSelector16;
  std::memset(bc->large, 0, sizeof bc->large);
  bc->large[0] = 9;
  put32(bc->large + 4, 5000);
  put32(bc->large + 8, 20000);
  EXPECT_EQ(write_group(ucs2("AB12")), -1);
  EXPECT_EQ(status(), "9K");
  const std::string message = ctx()->message;
  const std::string first = message.substr(0, message.find('\n'));
  EXPECT_EQ(first.substr(first.find(',')), "," + std::string(ctx()->form_file) + ",GR      ,BC") << message;
  finish();
}

TEST_F(BarcodeWriters, ConversionsKeepZerosAndFncCharacters) {
  open_form();
  formengine::Zelct* s = session();
  const uint8_t fnc[4] = {'~', '^', '|', '`'};
  std::string many_runs;
  for (int i = 0; i < 500; ++i) many_runs += std::string("\xB1\0", 2);
  struct Case {
    const char* what;
    std::string data;
    int kind;   // 0 plain, 1 FNC, 2 QR Code runs
    BarLength mode;
    std::string want;
  } cases[] = {
      {"FNC1 to FNC4", "AB~12^|`", 1, BarLength::kAll, std::string("AB\xF0" "12\xF1\xF2\xF3", 8)},
      {"NL1", std::string("12\0" "34", 5), 0, BarLength::kToFirstZero, "12"},
      {"NL2", std::string("1234\0\0\0", 7), 0, BarLength::kNoTrailingZeros, "1234"},
      {"ALL", std::string("1234\0\0\0", 7), 0, BarLength::kAll, std::string("1234\0\0\0", 7)},
      {"zeros kept around FNC", std::string("\0~A", 3), 1, BarLength::kAll, std::string("\0\xF0" "A", 3)},
      {"QR Code runs, all", std::string("AB\0CD", 5), 2, BarLength::kAll, std::string("AB\0CD", 5)},
      {"QR Code runs, NL1", std::string("AB\0CD", 5), 2, BarLength::kToFirstZero, "AB"},
      {"QR Code runs, not given", std::string("AB\0CD", 5), 2, BarLength::kNotGiven, "AB"},
      {"QR Code runs, NL2", std::string("AB\0\0CD\0\0", 8), 2, BarLength::kNoTrailingZeros,
       std::string("AB\0\0CD", 6)},
      {"Shift JIS kana kept", "\xB1\xB2", 0, BarLength::kAll, "\xB1\xB2"},
      // Every run's room is its own worst case, whatever the runs add up to.
      {"QR Code of many runs", many_runs, 2, BarLength::kAll, many_runs},
  };
  for (const Case& c : cases) {
    BarData out;
    int32_t result = 0;
    if (c.kind == 0) result = formengine::zqcwr256_convoutnull(ctx(), s, c.data, c.mode, &out);
    if (c.kind == 1) result = formengine::zqcwr257_convBarFNCn(ctx(), s, c.data, fnc, c.mode, &out);
    if (c.kind == 2) result = formengine::zqcwr258_qrcodecnv(ctx(), s, c.data, c.mode, &out);
    ASSERT_EQ(result, 0) << c.what;
    EXPECT_EQ(std::string(out.view()), c.want) << c.what;
  }
  // Code 128 needs all four FNC characters, also for data without them.
  const uint8_t three[4] = {'~', '^', '|', 0};
  BarData out;
  EXPECT_EQ(formengine::zqcwr257_convBarFNCn(ctx(), s, "AB12", three, BarLength::kAll, &out),
            formengine::kBarFncMissing);
  finish();
}

TEST(BarcodeCheckDigits, ModulusTenAndProtectionAmounts) {
  EXPECT_EQ(Zqcwr_CheckDigit10("400638133393", 12), '1');   // weighted sum 89
  EXPECT_EQ(Zqcwr_CheckDigit10("123", 3), '6');             // 3 x 3 + 2 + 1 x 3 = 14
  const auto check = [](const char* digits) {
    return formengine::protection_check(reinterpret_cast<const uint8_t*>(digits), std::strlen(digits));
  };
  EXPECT_EQ(check("123"), 20);     // 1 x 9 + 2 x 4 + 3 x 1
  EXPECT_EQ(check("1"), 1);
  EXPECT_EQ(check("999999999999"), (9 * 650) % 100);
}

TEST_F(BarcodeWriters, ProtectionAmountCommand) {
  open_form();
  formengine::form_model::PMedItem* f = item("B");
  ASSERT_NE(f, nullptr);
  formengine::Zelct* s = session();
  s->records.cur_field = f;
  // The PDF device's open passes the common check of protection amounts.
  struct Case {
    std::string data;
    uint32_t code;   // 0: written
  } cases[] = {
      {"123", 0},
      {"0000", result_code("37", 0x2080)},
      {"1234567890123", result_code("36", 0x2080)},
      {"12a", result_code("37", 0x2080)},
  };
  for (const Case& c : cases) {
    record_ = c.data;
    s->data = record_.data();
    s->record_length = static_cast<uint32_t>(record_.size());
    s->stream.length = 0;
    // A protection amount is a request of a session opened for output.
    s->records.request_state = 0;
    s->records.open_mode = 2;
    s->records.data_bits = 1;
    Zqccm_ErrInit(ctx());
    const int32_t result = zqcwr253_prtct(ctx(), s);
    if (c.code != 0) {
      EXPECT_EQ(result, -1) << c.data;
      EXPECT_EQ(ctx()->primary.code, c.code) << c.data << " " << std::hex << ctx()->primary.code;
      continue;
    }
    ASSERT_EQ(result, 0) << std::hex << ctx()->primary.code;
    const std::string stream(reinterpret_cast<const char*>(s->stream.bytes), s->stream.length);
    EXPECT_EQ(stream, std::string("\x1b" "E" "\0\0" "20" "\x03\0" "123" "\x7f", 12));
  }
  s->stream.length = 0;
  finish();
}

// The commands the writers append, read from the session's stream.
class WriterCommands : public BarcodeWriters {
 protected:
  formengine::Zelct* s = nullptr;
  formengine::form_model::PMedItem* f = nullptr;
  void start(const std::string& settings = "") {
    open_form(settings);
    s = session();
    f = item("B");
    ASSERT_NE(f, nullptr);
    s->records.cur_field = f;
  }
  // Runs a writer over `data`; the stream it leaves.
  std::string commands(int32_t (*writer)(ZqErrCtx*, formengine::Zelct*), const std::string& data) {
    record_ = data;
    s->data = record_.data();
    s->record_length = static_cast<uint32_t>(record_.size());
    s->stream.length = 0;
    s->records.request_state = 0;
    Zqccm_ErrInit(ctx());
    EXPECT_EQ(writer(ctx(), s), 0) << std::hex << ctx()->primary.code;
    std::string out(reinterpret_cast<const char*>(s->stream.bytes), s->stream.length);
    s->stream.length = 0;
    return out;
  }
  static std::string value(uint8_t code, int32_t v) {
    std::string out = {'\x1b', static_cast<char>(code)};
    out.append(reinterpret_cast<const char*>(&v), 4);
    return out + '\x7f';
  }
};

TEST_F(WriterCommands, AreaBarCodeHeadFromTheItemAndTheSettings) {
  start("BARNWRATIO 0205\nBARGAP 1234\nBARQZONE O\nBARCHKNOC128 Y\nBARARRANGEMENT L\n");
  area_barcode(198, 30000, 4000);
  f->large[1] = 0x01;                        // byte 113: written, record control off
  f->large[2] = 0x10;                        // option byte 114
  f->large[3] = 0x02;                        // direction byte 115
  for (int i = 126; i <= 135; ++i) f->large[i - 112] = static_cast<uint8_t>(i);
  f->large[138 - 112] = 0x34;
  f->large[139 - 112] = 0x12;
  // Without RECCNTLPRIOR "Y" a field under record control is not written.
  EXPECT_EQ(commands(zqcwr254_arbcd, "AB"), "");
  f->large[1] = 0;
  const std::string c = commands(zqcwr254_arbcd, "AB");
  ASSERT_EQ(c.size(), 2u + 44 + 2 + 1);
  const auto* head = reinterpret_cast<const uint8_t*>(c.data() + 2);
  EXPECT_EQ(c.substr(0, 2), "\x1b" "C");
  EXPECT_EQ(head[0], 198);
  EXPECT_EQ(head[1], 0x10);
  EXPECT_EQ(head[2], 0x02);
  EXPECT_EQ(head[10] | head[11] << 8, 2);
  EXPECT_EQ(head[12] | head[13] << 8, 4000);
  EXPECT_EQ(head[16] | head[17] << 8, 30000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 20), 3), "\x7e\x7f\x80");
  EXPECT_EQ(head[23], 0x03) << "no check character (option bit 4), arranged left";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 24), 4), "\x81\x82\x83\x84");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 28), 3), "\x86\x87\x85");
  EXPECT_EQ(head[31], 2);
  EXPECT_EQ(head[32], 5);
  EXPECT_EQ(head[33], 0);
  EXPECT_EQ(head[34] | head[35] << 8, 0x1234);
  EXPECT_EQ(head[36] | head[37] << 8, 1234);
  EXPECT_EQ(head[40], 2);
  EXPECT_EQ(c.substr(46, 3), "AB\x7f");
  // The item's own bar settings (byte 136 bit 5): its ratio, gap and zone.
  f->large[136 - 112] = 0x20;
  f->large[137 - 112] = 0x80;
  f->large[140 - 112] = 77;
  f->large[142 - 112] = 25;
  const std::string own = commands(zqcwr254_arbcd, "AB");
  ASSERT_GE(own.size(), 46u);
  EXPECT_EQ(static_cast<uint8_t>(own[2 + 33]), 25);
  EXPECT_EQ(static_cast<uint8_t>(own[2 + 36]), 77);
  EXPECT_EQ(static_cast<uint8_t>(own[2 + 40]), 1);
  finish();
}

TEST_F(WriterCommands, BarCodeAndDevicePostalCodeCommands) {
  start();
  f->head.kind = formengine::form_model::kItemSelector8;
  std::memset(f->small, 0, sizeof f->small);
  f->head.width = 7200;
  f->small[0] = 0xB3;           // byte 112: its low nibble
  f->small[1] = 0x01;
  put32(f->small + 4, 900);     // 116, taken when 120 is 0
  put32(f->small + 12, 55);     // 124
  std::string head = {'\x1b', 'B', 3, 0x11, 4, 0};
  head.append("\x84\x03\0\0" "\x37\0\0\0", 8);
  EXPECT_EQ(commands(zqcwr252_bcwrt, "1234"), value(6, 7200) + head + "1234\x7f" + value(6, 0));
  // The device's postal code: 7 digits, the 0x40 rotation, layout kind 2.
  f->head.kind = formengine::form_model::kItemSelector4;
  std::memset(f->small, 0, sizeof f->small);
  f->small[0] = 0x41;
  put32(f->small + 4, 0x12345);
  s->records.open_mode = 2;
  s->records.data_bits = 1;
  s->prinf->capabilities |= 0x01;
  static_cast<formengine::form_model::PMedConst*>(s->current_form)->code103 = 2;
  EXPECT_EQ(commands(zqcwr251_zip, "1234567"), std::string("\x1b" "D" "\x42\x45\x23\0\0\x07" "1234567\x7f", 16));
  // Five digits without the five-digit capability: refused.
  f->small[0] = 0x00;
  s->prinf->stream_output.caps1 &= static_cast<uint16_t>(~0x0100);
  record_ = "12345";
  s->data = record_.data();
  s->record_length = 5;
  s->records.request_state = 0;
  Zqccm_ErrInit(ctx());
  EXPECT_EQ(zqcwr251_zip(ctx(), s), -1);
  EXPECT_EQ(ctx()->primary.code, result_code("09", 0x00B0));
  static_cast<formengine::form_model::PMedConst*>(s->current_form)->code103 = 0;
  s->stream.length = 0;
  finish();
}

// An identification field is written at once, without page control or
// positioning: its command waits in the stream.
TEST_F(BarcodeWriters, IdentificationWithoutPositioning) {
  open_form();
  formengine::form_model::PMedItem* f = item("B");
  ASSERT_NE(f, nullptr);
  formengine::Zelct* s = session();
  f->head.kind = formengine::form_model::kItemSelector1;
  std::memset(f->small, 0, sizeof f->small);
  f->small[0] = 0x01;        // character form
  f->head.width = 6 * 720;   // six columns
  // A session opened for output, at the start of a page (the write that
  // loaded the form is forgotten: identification comes before other
  // writes); the PDF device's open passes the common check.
  s->records.open_mode = 2;
  s->records.data_bits = 1;
  s->records.request_state = 0;
  const uint32_t line = s->records.line_pos;
  s->stream.length = 0;
  ASSERT_EQ(write("  ", "B", "F", "    ", "ID4"), 0) << status();
  EXPECT_EQ(s->records.line_pos, line);
  const std::string stream(reinterpret_cast<const char*>(s->stream.bytes), s->stream.length);
  EXPECT_EQ(stream, std::string("\x1b@\x03\0\0ID4\x7f", 9));
  // The number form: twelve digits in five bytes.
  f->small[0] = 0;
  s->stream.length = 0;
  s->records.request_state = 0;
  ASSERT_EQ(write("  ", "B", "F", "    ", "12345"), 0) << status();
  const std::string number(reinterpret_cast<const char*>(s->stream.bytes), s->stream.length);
  ASSERT_EQ(number.size(), 11u);
  EXPECT_EQ(number.substr(0, 5), std::string("\x1b@\x05\0\0", 5));
  s->stream.length = 0;
  finish();
}

// Postal codes in the boxes of layout kind 0, upright: each digit at its
// box's coordinate on the layout's line.
class PostalBoxes : public BarcodeWriters {
 protected:
  static constexpr int32_t kBoxes[7] = {12557, 14541, 16525, 18680, 20607, 22535, 24462};
  formengine::form_model::PMedItem* postal_field(uint8_t attribute) {
    open_form();
    formengine::form_model::PMedItem* f = item("B");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return nullptr;
    f->head.kind = formengine::form_model::kItemSelector4;
    std::memset(f->small, 0, sizeof f->small);
    f->small[0] = attribute;
    return f;
  }
  // The digits printed, and the box each stands in (by its offset from
  // the first box).
  std::vector<std::pair<const Word*, int>> digits(const std::vector<Word>& all) const {
    std::vector<std::pair<const Word*, int>> found;
    for (const Word& w : all) {
      if (w.text.size() != 1 || w.text[0] < '0' || w.text[0] > '9') continue;
      int box = -1;
      for (int i = 0; i < 7; ++i)
        if (std::abs(units_x(w) - kBoxes[i] - offset(all)) < 20) box = i;
      found.push_back({&w, box});
    }
    return found;
  }
  // Where a glyph stands from its box: the first digit "1" in box 0.
  static double offset(const std::vector<Word>& all) {
    const Word* first = word(all, "1");
    return first != nullptr ? units_x(*first) - kBoxes[0] : 0;
  }
};

TEST_F(PostalBoxes, SevenDigitsAtTheirBoxes) {
  postal_field(0x01);
  ASSERT_EQ(write("  ", "B", "F", "    ", "1234567"), 0) << status();
  finish();
  const std::vector<Word> all = words();
  const auto found = digits(all);
  ASSERT_EQ(found.size(), 7u);
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].second, static_cast<int>(i)) << found[i].first->text;
    EXPECT_NEAR(found[i].first->y_min, found[0].first->y_min, 0.5);
  }
  // Inside its box's cell, on the layout's line.
  EXPECT_GE(offset(all), 0);
  EXPECT_LT(offset(all), 1615);
  EXPECT_NEAR(units_y(*found[0].first), 3685, 100);
}

TEST_F(PostalBoxes, ALetterLeavesItsBoxEmpty) {
  postal_field(0x01);
  ASSERT_EQ(write("  ", "B", "F", "    ", "12A4567"), 0) << status();
  finish();
  const auto found = digits(words());
  ASSERT_EQ(found.size(), 6u);
  const int boxes[6] = {0, 1, 3, 4, 5, 6};
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].second, boxes[i]) << found[i].first->text;
}

TEST_F(PostalBoxes, LayoutsTheRotationDoesNotDraw) {
  formengine::form_model::PMedItem* f = postal_field(0xC1);   // both rotation bits
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(write("  ", "B", "F", "    ", "7654321"), -1);
  EXPECT_EQ(status(), "09");
  EXPECT_EQ(detail(), 0x00B1);
  // Upright, only layout kinds 0 and 4; turned by 270 degrees, not 3.
  auto* form = static_cast<formengine::form_model::PMedConst*>(session()->current_form);
  for (const auto& [attribute, layout] : {std::pair{0x00, 1}, std::pair{0x00, 5}, std::pair{0x80, 3}}) {
    f->small[0] = static_cast<uint8_t>(attribute);
    form->code103 = static_cast<uint8_t>(layout);
    EXPECT_EQ(write("  ", "B", "F", "    ", "12345"), -1) << attribute << " " << layout;
    EXPECT_EQ(status(), "09");
  }
  form->code103 = 0;
  finish();
  EXPECT_TRUE(digits(words()).empty());
}

}  // namespace barcode_writers_test
}  // namespace records_testing
