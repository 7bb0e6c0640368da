#include "platform/gdi/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/settings.h"

namespace platform::gdi {
namespace {

constexpr uint8_t kShiftJisCharSet = 128;
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kVariablePitch = 2;
// The nominal size an entry of a scalable face reports: 12 points.
constexpr int32_t kNominalPoints = 12;

struct Alias {
  std::string face;
  std::string preferred;
};

struct Catalog {
  FcConfig* config = nullptr;
  std::vector<Alias> aliases;
};

std::string configuration_file() {
  if (auto file = os::setting("FONT_CONFIG")) return *file;
  return os::module_folder(reinterpret_cast<const void*>(&font_file_of)) + "cobrt-fonts.conf";
}

// The aliases of the project's configuration: each <alias> element's first
// family, and the first family of its <prefer>. The file is the project's
// own, written in that one form.
std::vector<Alias> read_aliases(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  std::string all = text.str();
  // The text of the first <family> element at or after `from`.
  auto family_at = [&](size_t from, size_t limit) -> std::string {
    size_t open = all.find("<family>", from);
    if (open == std::string::npos || open >= limit) return {};
    open += 8;
    size_t close = all.find("</family>", open);
    return close == std::string::npos || close > limit ? std::string() : all.substr(open, close - open);
  };
  std::vector<Alias> aliases;
  for (size_t at = all.find("<alias"); at != std::string::npos; at = all.find("<alias", at + 1)) {
    size_t end = all.find("</alias>", at);
    size_t prefer = all.find("<prefer>", at);
    if (end == std::string::npos || prefer == std::string::npos || prefer > end) continue;
    Alias alias{family_at(at, prefer), family_at(prefer, end)};
    if (!alias.face.empty() && !alias.preferred.empty()) aliases.push_back(std::move(alias));
  }
  return aliases;
}

// One configuration for the process, made current so that text drawn with
// an alias face finds the same font the catalogue names.
Catalog& catalog() {
  static Catalog made = [] {
    Catalog c;
    std::string path = configuration_file();
    FcConfig* config = FcConfigCreate();
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) &&
        FcConfigBuildFonts(config)) {
      FcConfigSetCurrent(config);
      c.aliases = read_aliases(path);
    } else {
      FcConfigDestroy(config);
      FcInit();
    }
    c.config = FcConfigReference(nullptr);
    return c;
  }();
  return made;
}

}  // namespace

void use_font_configuration() { catalog(); }

namespace {

struct Face {
  std::string name;
  bool japanese = false;
  bool fixed_pitch = false;
  int weight = 400;
  bool italic = false;
};

// How far a font is from its family's regular style: upright first, then
// the weight nearest 400.
int distance_from_regular(const Face& f) { return (f.italic ? 10000 : 0) + std::abs(f.weight - 400); }

// The installed families, each with what its regular font says (a family is
// offered by its regular style, as a printer driver enumerates it; a family
// without one by its nearest style), whatever order fontconfig lists them in.
std::vector<Face> installed_faces(FcConfig* config) {
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_LANG, FC_SPACING, FC_WEIGHT, FC_SLANT, FC_SCALABLE,
                                          nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  std::vector<Face> faces;
  std::map<std::string, size_t> seen;
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
    FcLangSet* langs = nullptr;
    bool japanese = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
                    FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcChar8* family = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      Face face{reinterpret_cast<const char*>(family), japanese, spacing == FC_MONO, FcWeightToOpenType(weight),
                slant != FC_SLANT_ROMAN};
      auto [at, added] = seen.emplace(face.name, faces.size());
      if (added) {
        faces.push_back(std::move(face));
      } else if (distance_from_regular(face) < distance_from_regular(faces[at->second])) {
        faces[at->second] = std::move(face);
      }
    }
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.name < b.name; });
  return faces;
}

// Every scalable face: the installed ones, then the aliases whose preferred
// family is installed (each as its preferred family is), then the "@" forms.
std::vector<Face> scalable_faces() {
  Catalog& c = catalog();
  std::vector<Face> faces = installed_faces(c.config);
  size_t installed = faces.size();
  for (const Alias& alias : c.aliases) {
    auto target = std::find_if(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(installed),
                               [&](const Face& f) { return f.name == alias.preferred; });
    if (target == faces.begin() + static_cast<std::ptrdiff_t>(installed)) continue;
    Face face = *target;
    face.name = alias.face;
    faces.push_back(face);
  }
  size_t plain = faces.size();
  for (size_t i = 0; i < plain; ++i) {
    if (!faces[i].japanese) continue;
    Face vertical = faces[i];
    vertical.name = "@" + faces[i].name;
    faces.push_back(vertical);
  }
  return faces;
}

EnumeratedFont scalable_entry(const Face& face, int32_t dpi_y) {
  EnumeratedFont entry;
  Font::Description& d = entry.description;
  d.face = face.name;
  d.height = kNominalPoints * dpi_y / 72;
  d.weight = face.weight;
  d.italic = face.italic;
  d.char_set = face.japanese ? kShiftJisCharSet : 0;
  d.pitch_and_family = face.fixed_pitch ? kFixedPitch : kVariablePitch;
  entry.type = kOutlineFontType;
  return entry;
}

EnumeratedFont raster_entry(const DeviceFont& font, int32_t height) {
  EnumeratedFont entry;
  entry.description.face = font.face;
  entry.description.height = height;
  entry.description.pitch_and_family = kFixedPitch;
  entry.description.char_set = kShiftJisCharSet;
  entry.type = kRasterFontType | kDeviceFontType;
  return entry;
}

}  // namespace

bool enumerate_fonts(const DeviceContext& dc, const std::string* face, const FontVisitor& visit) {
  for (const DeviceFont& font : dc.device_fonts()) {
    if (face != nullptr && font.face != *face) continue;
    if (face == nullptr) {
      if (!visit(raster_entry(font, font.heights.front()))) return false;
      continue;
    }
    for (int32_t height : font.heights) {
      if (!visit(raster_entry(font, height))) return false;
    }
  }
  int32_t dpi_y = dc.device_cap(DeviceCap::kPixelsPerInchY);
  for (const Face& scalable : scalable_faces()) {
    if (face != nullptr && scalable.name != *face) continue;
    if (!visit(scalable_entry(scalable, dpi_y))) return false;
  }
  return true;
}

std::string font_file_of(std::string_view face) {
  Catalog& c = catalog();
  std::string name(face);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(c.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(c.config, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = reinterpret_cast<const char*>(path);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace platform::gdi
