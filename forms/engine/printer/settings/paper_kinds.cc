// The engine's paper and source kinds as drivers name them, and the lookup
// of a kind among the driver's papers or bins.
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "forms/engine/printer/settings/paper_map.h"
#include "forms/platform/text_services.h"
#include "platform/os/codepages/code_page.h"

namespace formengine {
namespace {

struct PaperSize {
  int32_t width;   // tenths of a millimetre
  int32_t height;
};

struct KindRow {
  uint16_t standard;
  PaperSize size;   // 0 x 0: no nominal size
  std::vector<const char*> names;
};

const std::array<KindRow, kEngineKinds>& kind_rows() {
  static const std::array<KindRow, kEngineKinds> rows = {{
      {8, {2970, 4200}, {"A3", "Ａ３"}},
      {9, {2100, 2970}, {"A4", "Ａ４"}},
      {11, {1480, 2100}, {"A5", "Ａ５"}},
      {0, {1050, 1480}, {"A6", "Ａ６"}},
      {12, {2570, 3640}, {"B4", "Ｂ４"}},
      {13, {1820, 2570}, {"B5", "Ｂ５"}},
      {1, {2160, 2790}, {"Letter", "LETTER", "ﾚﾀｰ", "レター"}},
      {5, {2160, 3560}, {"Legal", "LEGAL", "ﾘｰｶﾞﾙ", "リーガル"}},
      {0, {1000, 1480}, {"Post", "ﾊｶﾞｷ", "Hagaki", "ハガキ", "はがき"}},
      {256, {0, 0}, {"Free", "FREE", "ﾌﾘｰ", "フリー"}},
      {8, {0, 0}, {"Tractor", "TRACTOR", "ﾄﾗｸﾀ", "トラクタ", "連帳"}},
      {1, {0, 0}, {"BIN1", "ﾋﾞﾝ#1", "ﾋﾞﾝ #1", "Bin1", "ＢＩＮ１", "ビン１", "Cassette1", "CASSETTE1", "ｶｾｯﾄ1",
                   "カセット１", "Hopper1", "HOPPER1", "ﾎｯﾊﾟ1", "ﾎｯﾊﾟ 1", "ホッパ１", "ホッパ1", "ホッパ 1",
                   "標準ホッパ", "ﾄﾚｰ1", "ﾄﾚｰ 1", "トレー１", "トレー1", "トレー 1", "Tray1", "TRAY1", "ﾄﾚｲ1",
                   "トレイ１", "CPF1", "ＣＰＦ１", "第一", "第１", "第1", "第一給紙", "給紙口１", "給紙口1", "Upper",
                   "UPPER", "ｱｯﾊﾟｰ", "アッパー", "上段", "上ﾄﾚｲ", "上トレイ", "標準用紙", "Standard"}},
      {2, {0, 0}, {"BIN2", "ﾋﾞﾝ#2", "ﾋﾞﾝ #2", "Bin2", "ＢＩＮ２", "ビン２", "Cassette2", "CASSETTE2", "ｶｾｯﾄ2",
                   "カセット２", "Hopper2", "HOPPER2", "ﾎｯﾊﾟ2", "ﾎｯﾊﾟ 2", "ホッパ２", "ホッパ2", "ホッパ 2",
                   "増設ホッパ", "ﾄﾚｰ2", "ﾄﾚｰ 2", "トレー２", "トレー2", "トレー 2", "Tray2", "TRAY2", "ﾄﾚｲ2",
                   "トレイ２", "CPF2", "ＣＰＦ２", "第二", "第２", "第2", "第二給紙", "給紙口２", "給紙口2", "Lower",
                   "LOWER", "ﾛｱｰ", "ロアー", "下段", "下ﾄﾚｲ", "下トレイ"}},
      {3, {0, 0}, {"BIN3", "ﾋﾞﾝ#3", "ﾋﾞﾝ #3", "Bin3", "ＢＩＮ３", "ビン３", "Cassette3", "CASSETTE3", "ｶｾｯﾄ3",
                   "カセット３", "Hopper3", "HOPPER3", "ﾎｯﾊﾟ3", "ﾎｯﾊﾟ 3", "ホッパ３", "ホッパ3", "ホッパ 3", "ﾄﾚｰ3",
                   "ﾄﾚｰ 3", "トレー３", "トレー3", "トレー 3", "Tray3", "TRAY3", "ﾄﾚｲ3", "トレイ３", "CPF3",
                   "ＣＰＦ３", "第３", "第3", "第三給紙", "給紙口三", "給紙口３", "給紙口3", "Middle", "MIDDLE",
                   "ﾐﾄﾞﾙ", "ミドル", "中段", "中ﾄﾚｲ", "中トレイ"}},
      {0, {0, 0}, {"BIN4", "ﾋﾞﾝ#4", "ﾋﾞﾝ #4", "Bin4", "ＢＩＮ４", "ビン４", "Cassette4", "CASSETTE4", "ｶｾｯﾄ4",
                   "カセット４", "Hopper4", "HOPPER4", "ﾎｯﾊﾟ4", "ﾎｯﾊﾟ 4", "ホッパ４", "ホッパ4", "ホッパ 4", "ﾄﾚｰ4",
                   "ﾄﾚｰ 4", "トレー４", "トレー4", "トレー 4", "Tray4", "TRAY4", "ﾄﾚｲ4", "トレイ４", "CPF4",
                   "ＣＰＦ４", "第４", "第4", "第四給紙", "給紙口四", "給紙口４", "給紙口4"}},
      {4, {0, 0}, {"Manual", "MANUAL", "ﾏﾆｭｱﾙ", "マニュアル", "手差し", "MPF", "ＭＰＦ", "ﾄﾚｰ", "トレー", "ﾄﾚｲ",
                   "トレイ", "Tray", "TRAY"}},
      {0, {0, 0}, {"単票", "ｶｯﾄｼｰﾄ", "カットシート", "Cut Sheet", "Cut sheet", "ｵｰﾄｼｰﾄ", "オートシート",
                   "Auto Sheet", "Auto sheet", "Continous Feed", "Continous feed"}},
      {7, {0, 0}, {"Auto", "AUTO", "オート", "ｵｰﾄ", "自動"}},
  }};
  return rows;
}

// The generic tray names that do not make a bin the manual feed by
// containment alone.
bool generic_tray(const char* name) {
  for (const char* generic : {"トレイ", "トレー", "ﾄﾚｲ", "ﾄﾚｰ", "Tray", "TRAY"})
    if (std::strcmp(name, generic) == 0) return true;
  return false;
}

struct KindName {
  std::string text;   // in the system code
  bool generic_tray;
};

// The kind's names in the system code; a name the code page cannot hold
// matches nothing.
std::vector<KindName> names_of(const KindRow& row) {
  std::vector<KindName> names;
  for (const char* name : row.names) {
    std::optional<std::string> text = platform::os::utf8_to_ansi(name);
    if (text) names.push_back({*text, generic_tray(name)});
  }
  return names;
}

bool within_one_percent(const PaperSize& nominal, const int32_t (&driver)[2]) {
  auto close = [](int64_t wanted, int64_t have) {
    return 100 * wanted >= 99 * have && 100 * wanted <= 101 * have;
  };
  return close(nominal.width, driver[0]) && close(nominal.height, driver[1]);
}

// A driver name as compared: copied into 64 bytes and cut at 64.
std::string device_name(const char (&slot)[kMapNameSlot]) { return std::string(slot, strnlen(slot, kMapNameSlot - 1)); }

bool equal(const std::string& name, const std::string& device) { return ExZqStrComp(name.c_str(), device.c_str()) == 0; }
bool contained(const std::string& name, const std::string& device) {
  return ExZqStrSearch(device.c_str(), name.c_str()) != nullptr;
}

uint16_t paper_lookup(const CapabilityMap& map, const KindRow& row, const std::vector<KindName>& names) {
  const uint16_t count = map.paper_code_count;
  const bool sized = row.size.width != 0;
  bool name_matched = false;
  for (auto match : {equal, contained}) {
    for (uint16_t i = 0; i < count; ++i) {
      const std::string device = device_name(map.paper_names[i]);
      for (const KindName& name : names) {
        if (!match(name.text, device)) continue;
        name_matched = true;
        if (sized && within_one_percent(row.size, map.paper_sizes[i])) return map.paper_codes[i];
      }
    }
  }
  if (sized)
    for (uint16_t i = 0; i < count; ++i)
      if (within_one_percent(row.size, map.paper_sizes[i])) return map.paper_codes[i];
  if (!name_matched) return 0;
  for (auto match : {equal, contained})
    for (uint16_t i = 0; i < count; ++i) {
      const std::string device = device_name(map.paper_names[i]);
      for (const KindName& name : names)
        if (match(name.text, device)) return map.paper_codes[i];
    }
  return 0;
}

uint16_t bin_lookup(const CapabilityMap& map, int kind, const std::vector<KindName>& names) {
  const uint16_t count = map.bin_code_count < map.bin_name_count ? map.bin_code_count : map.bin_name_count;
  for (uint16_t i = 0; i < count; ++i) {
    const std::string device = device_name(map.bin_names[i]);
    for (const KindName& name : names)
      if (equal(name.text, device)) return map.bin_codes[i];
  }
  for (uint16_t i = 0; i < count; ++i) {
    const std::string device = device_name(map.bin_names[i]);
    for (const KindName& name : names) {
      if (kind == kManualFeedKind && name.generic_tray) continue;
      if (contained(name.text, device)) return map.bin_codes[i];
    }
  }
  return 0;
}

}  // namespace

uint16_t lookup_kind(const CapabilityMap& map, int kind) {
  if (kind < 0 || kind >= kEngineKinds) return 0;
  const KindRow& row = kind_rows()[kind];
  const bool paper = kind < kPaperKinds;
  const uint16_t* numbers = paper ? map.paper_codes : map.bin_codes;
  const uint16_t count = paper ? map.paper_code_count : map.bin_code_count;
  if (row.standard != 0)
    for (uint16_t i = 0; i < count; ++i)
      if (numbers[i] == row.standard) return row.standard;
  const std::vector<KindName> names = names_of(row);
  if (paper) return map.paper_name_count == map.paper_code_count ? paper_lookup(map, row, names) : 0;
  return bin_lookup(map, kind, names);
}

void build_paper_bin_map(const CapabilityMap& map, uint16_t* paper_bin_map) {
  static constexpr uint16_t kDefaultPapers[kPaperKinds] = {8, 9, 11, 0, 12, 13, 1, 5, 0, 0};
  static constexpr uint16_t kDefaultBins[kEngineKinds - kPaperKinds] = {8, 1, 2, 3, 0, 4, 0, 7};
  const bool papers = map.paper_name_count == map.paper_code_count;
  const bool bins = map.bin_name_count == map.bin_code_count;
  for (int kind = 0; kind < kEngineKinds; ++kind) {
    if (kind < kPaperKinds)
      paper_bin_map[kind] = papers ? lookup_kind(map, kind) : kDefaultPapers[kind];
    else
      paper_bin_map[kind] = bins ? lookup_kind(map, kind) : kDefaultBins[kind - kPaperKinds];
  }
}

uint16_t paper_by_size(const CapabilityMap& map, int32_t width, int32_t height) {
  for (uint16_t i = 0; i < map.paper_code_count; ++i)
    if (within_one_percent({width, height}, map.paper_sizes[i])) return map.paper_codes[i];
  return 0;
}

uint16_t paper_number(const CapabilityMap& map, const char* name, int bins) {
  if (name == nullptr || *name == '\0') return 0;
  const bool bin = bins == 1;
  const uint16_t names = bin ? map.bin_name_count : map.paper_name_count;
  const uint16_t numbers = bin ? map.bin_code_count : map.paper_code_count;
  if (names != numbers) return 0;
  for (uint16_t i = 0; i < names; ++i) {
    const char* slot = bin ? map.bin_names[i] : map.paper_names[i];
    if (std::strncmp(slot, name, kMapNameSlot - 1) == 0) return (bin ? map.bin_codes : map.paper_codes)[i];
  }
  return 0;
}

namespace {
int32_t round_up(int32_t value, int32_t factor) {
  int64_t q = static_cast<int64_t>(value / 7200) * factor;
  const int32_t rest = value % 7200;
  if (rest != 0) {
    const int64_t r = static_cast<int64_t>(rest) * factor;
    q += r / 7200 + (r % 7200 != 0 ? 1 : 0);
  }
  return static_cast<int32_t>(q);
}
}  // namespace

int32_t to_tenth_mm(int32_t value) { return round_up(value, 254); }
int32_t to_hundredth_mm(int32_t value) { return round_up(value, 2540); }
int32_t from_tenth_mm(int32_t value) { return static_cast<int32_t>(static_cast<int64_t>(value) * 7200 / 254); }

}  // namespace formengine
