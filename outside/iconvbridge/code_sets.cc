/*
 * Turns a code set name into a kind with its byte-to-Unicode table, and a pair of sets into the
 * class tables and byte maps a conversion handle points to. Names are tried against the library's
 * own list first, then against glibc. A handle is prepared in layers: the pair is described by
 * byte ranges, then, if either side is a glibc one-byte set or YMK, the byte map is rebuilt
 * through Unicode on top of that.
 */
#include "outside/iconvbridge/code_sets.h"

#include <cctype>

#include "outside/charsetlib/ymk_code.h"

namespace iconvbridge {
namespace {

using namespace codeconv;

struct NamedSet {
  std::string_view name;
  CodeSet set;
};

// Names must be in lower case here, as the comparison folds only the caller's side. kOneByte has
// no entry: it is reached through glibc alone.
constexpr NamedSet kNames[] = {
    {"jis7", CodeSet::kJis7},        {"iso-2022-jp", CodeSet::kJis7},
    {"jis8", CodeSet::kJis8},        {"jiskana8", CodeSet::kJis8},
    {"jisesc", CodeSet::kJisEsc},    {"u90", CodeSet::kEuc},
    {"ujis", CodeSet::kEuc},
    {"euc-jp", CodeSet::kEuc},       {"eucjp", CodeSet::kEuc},
    {"sjis", CodeSet::kShiftJis},    {"shift_jis", CodeSet::kShiftJis},
    {"ascii", CodeSet::kAscii},      {"jisroman", CodeSet::kJisRoman},
    {"ucs2", CodeSet::kUcs2},        {"ucs-2be", CodeSet::kUcs2},
    {"ucs2le", CodeSet::kUcs2Le},    {"ucs-2le", CodeSet::kUcs2Le},
    {"utf8", CodeSet::kUtf8},        {"utf-8", CodeSet::kUtf8},
    {"ymk", CodeSet::kYmk},
};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

constexpr uint8_t kEsc = 0x1B, kSo = 0x0E, kSi = 0x0F;

bool is_kana_byte(unsigned b) { return b >= 0xA1 && b <= 0xDF; }

// Which bytes the target can hold as single-byte or kana characters.
bool target_holds(CodeSet target, unsigned b) {
  if (b < 0x80) return true;
  if (target == CodeSet::kAscii) return false;
  // Apart from ASCII, a target is taken to hold kana at 0xA1-0xDF; for one-byte and YMK targets
  // byte_map is later replaced by one made through Unicode.
  return is_kana_byte(b);
}

uint8_t mapped(CodeSet target, unsigned b) {
  return target_holds(target, b) ? static_cast<uint8_t>(b) : kNoMapping;
}

// The roman and kana sets need a table each, since the same 7-bit byte is a different character in
// each. In the kana set 0x31 becomes 0xB1, or no mapping for an ASCII target. There 0x60-0x7E get
// no entry and keep the zeros of the fresh tables.
void describe_jis7(CodeSet source, CodeSet target, PairTables& t) {
  for (unsigned b = 0; b < 0x80; ++b) {
    t.roman_classes[b] = kClassSingle;
    t.roman_byte_map[b] = mapped(target, b);
    if (b <= 0x20 || b == 0x7F) {  // controls and space stay single bytes in the kana set
      t.kana_classes[b] = kClassSingle;
      t.kana_byte_map[b] = static_cast<uint8_t>(b);
    } else if (b <= 0x5F) {
      t.kana_classes[b] = kClassKana;
      t.kana_byte_map[b] = mapped(target, b | 0x80);
    }
  }
  // Must follow the loop, which classed these control bytes as single.
  for (auto* classes : {&t.roman_classes, &t.kana_classes}) {
    (*classes)[kEsc] = kClassEscape;
    // For JISESC, SO and SI stay the single bytes the loop made them.
    if (source == CodeSet::kJis7) {
      (*classes)[kSo] = kClassShiftOut;
      (*classes)[kSi] = kClassShiftIn;
    }
  }
  // In the two-byte set only ESC is looked at.
  t.classes.fill(kClassSingle);
  t.classes[kEsc] = kClassEscape;
}

// Later tests override earlier ones: in EUC 0xA1-0xDF are leads, while in Shift-JIS the lead
// ranges go round the kana block, so 0xB1 is kana and 0xE0 a lead.
void describe_eight_bit(CodeSet source, CodeSet target, PairTables& t) {
  for (unsigned b = 0; b < 0x100; ++b) {
    uint16_t cls = kClassInvalid;
    if (b < 0x80) {
      cls = kClassSingle;
    } else if (is_kana_byte(b) && source != CodeSet::kAscii && source != CodeSet::kEuc) {
      cls = kClassKana;
    }
    if (source == CodeSet::kEuc && b >= 0xA1 && b <= 0xFE) cls = kClassLead;
    if (source == CodeSet::kShiftJis && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) {
      cls = kClassLead;
    }
    t.classes[b] = cls;
    t.byte_map[b] = mapped(target, b);
  }
  if (source == CodeSet::kJis8) t.classes[kEsc] = kClassEscape;
  if (source == CodeSet::kEuc) {
    t.classes[0x8E] = kClassKana;    // SS2
    t.classes[0x8F] = kClassEscape;  // SS3
    // The kana range needs its own table because in the main one these bytes are already two-byte
    // leads.
    for (unsigned b = 0xA1; b <= 0xDF; ++b) t.kana_classes[b] = kClassKana;
    t.code_set_info.ss3Allowed = 1;
  }
}

constexpr int32_t kFirstHalfWidthKana = 0xFF61;

// The single-byte and kana characters of the sets this library defines
// itself: ASCII, and JIS X 0201 kana at 0xA1-0xDF (EUC's after SS2).
ByteUnicodes own_unicodes(bool with_kana) {
  ByteUnicodes u;
  u.fill(-1);
  for (int b = 0; b < 0x80; ++b) u[b] = b;
  if (with_kana) {
    // For example, 0xB1 gives 0xFF61 + 0x10 = 0xFF71.
    for (int b = 0xA1; b <= 0xDF; ++b) u[b] = kFirstHalfWidthKana + (b - 0xA1);
  }
  return u;
}

// YMK single bytes: the EBCDIC kana form of the charsetlib stand-in, through
// its code page 932 byte.
ByteUnicodes ymk_unicodes() {
  const ByteUnicodes pc = glibc_single_bytes("CP932");
  ByteUnicodes u;
  u.fill(-1);
  for (int e = 0; e < 256; ++e) {
    int byte = ymk::pc_of_ebcdic(static_cast<uint8_t>(e), ymk::kKana);
    // Two hops: YMK byte to code page 932 byte, then that byte to Unicode. Either may find
    // nothing, which leaves -1.
    if (byte >= 0) u[e] = pc[byte];
  }
  return u;
}

// YMK reader classes: 4 and 5 the shift bytes, 6 the control byte, 1 for
// every other byte (byte map 255 where it has no character).
constexpr uint8_t kYmkControlByte = 0x30;

void describe_ymk_source(PairTables& t) {
  t.classes.fill(kClassSingle);
  t.classes[ymk::kShiftOut] = 4;
  t.classes[ymk::kShiftOutAlternate] = 4;
  t.classes[ymk::kShiftIn] = 5;
  t.classes[kYmkControlByte] = 6;
}

bool is_kana_unicode(int32_t u) { return u >= kFirstHalfWidthKana && u <= 0xFF9F; }

}  // namespace

std::optional<CodeSet> code_set_by_name(std::string_view name) {
  for (const NamedSet& named : kNames) {
    if (same_name(name, named.name)) return named.set;
  }
  return std::nullopt;
}

std::string_view token_of(CodeSet set) {
  switch (set) {
    case CodeSet::kJis7: return "j7";
    case CodeSet::kJis8: return "j8";
    case CodeSet::kJisEsc: return "ji";
    case CodeSet::kEuc: return "uj";
    case CodeSet::kShiftJis: return "sj";
    case CodeSet::kAscii:
    case CodeSet::kJisRoman:
    case CodeSet::kOneByte: return "1b";
    case CodeSet::kYmk: return "qy";
    case CodeSet::kUcs2: return "un";
    case CodeSet::kUcs2Le: return "ul";
    case CodeSet::kUtf8: return "u8";
  }
  return "";
}

bool is_jis(CodeSet set) {
  return set == CodeSet::kJis7 || set == CodeSet::kJis8 || set == CodeSet::kJisEsc;
}

bool is_one_byte(CodeSet set) {
  return set == CodeSet::kAscii || set == CodeSet::kJisRoman || set == CodeSet::kOneByte;
}

bool is_unicode(CodeSet set) {
  return set == CodeSet::kUcs2 || set == CodeSet::kUcs2Le || set == CodeSet::kUtf8;
}

// Sets without a case keep -1 throughout. kOneByte is among them because its characters depend on
// the name, so open_code_set takes them from glibc instead.
NamedCodeSet named(CodeSet set) {
  NamedCodeSet n{set, {}};
  n.unicodes.fill(-1);
  switch (set) {
    case CodeSet::kAscii:
      n.unicodes = own_unicodes(false);
      break;
    case CodeSet::kJisRoman:
    case CodeSet::kEuc:
      n.unicodes = own_unicodes(true);
      break;
    case CodeSet::kShiftJis:
      n.unicodes = glibc_single_bytes("SHIFT_JIS");
      break;
    case CodeSet::kYmk:
      n.unicodes = ymk_unicodes();
      break;
    default:
      break;
  }
  return n;
}

std::optional<NamedCodeSet> open_code_set(std::string_view name) {
  // The library's own names win: "ascii" is kAscii although glibc knows that name too.
  if (auto set = code_set_by_name(name)) return named(*set);
  if (auto unicodes = glibc_one_byte_set(name)) return NamedCodeSet{CodeSet::kOneByte, *unicodes};
  return std::nullopt;
}

void prepare_handle(const NamedCodeSet& source, const NamedCodeSet& target, PairTables& t,
                    ConversionHandle& h) {
  // Resets the tables and sets the defaults, so it has to run before the changes below.
  prepare_handle(source.set, target.set, t, h);
  auto through_unicode = [](CodeSet s) { return s == CodeSet::kOneByte || s == CodeSet::kYmk; };
  if (!through_unicode(source.set) && !through_unicode(target.set)) return;
  const ByteOfUnicode byte_of(target.unicodes);
  for (unsigned b = 0; b < 256; ++b) {
    const int32_t u = source.unicodes[b];
    // From IBM037 to Shift-JIS, byte 0xC1 is U+0041 and so becomes 0x41.
    t.byte_map[b] = u >= 0 ? byte_of(u) : kNoMapping;
    if (source.set == CodeSet::kOneByte) {
      t.classes[b] = u < 0 ? kClassInvalid : is_kana_unicode(u) ? kClassKana : kClassSingle;
    }
  }
  if (source.set == CodeSet::kYmk) describe_ymk_source(t);
  // The substitute is the target's own "?".
  if (uint8_t question = byte_of('?'); question != kNoMapping) h.substituteByte = question;
  if (target.set == CodeSet::kYmk) h.dbcsShiftByte = ymk::kShiftOut;
}

void prepare_handle(CodeSet source, CodeSet target, PairTables& t, ConversionHandle& h) {
  // Clearing first keeps entries of an earlier pair out; whatever is not described below stays
  // zero, which for a Unicode source is every table.
  t = PairTables{};
  if (source == CodeSet::kJis7 || source == CodeSet::kJisEsc) {
    describe_jis7(source, target, t);
  } else if (!is_unicode(source)) {
    describe_eight_bit(source, target, t);
  }
  // The handle stores addresses inside t, so t must outlive its use and stay where it is.
  h.classTable = t.classes.data();
  h.kanaClassTable = t.kana_classes.data();
  h.romanClassTable = t.roman_classes.data();
  h.byteMap = t.byte_map.data();
  h.kanaByteMap = t.kana_byte_map.data();
  h.romanByteMap = t.roman_byte_map.data();
  h.codeSetInfo = &t.code_set_info;
  // An ASCII "?" by default; the pass through Unicode may replace it, with 0x6F for an IBM037
  // target.
  h.substituteByte = '?';
  h.kanjiDesignation = 1;
  // ISO-2022-JP returns to ASCII; the 8-bit writer always uses JIS X 0201.
  h.romanFinal = 'B';
  h.variantByte = source == CodeSet::kUcs2Le ? 0x34 : 0;
  h.targetVariantByte = target == CodeSet::kUcs2Le ? 0x34 : 0;
  h.shiftState = kStateSingle;
  h.charWidth = 1;
}

}  // namespace iconvbridge
