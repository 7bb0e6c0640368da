/*
 * Reads a tab-separated container file into a document of linked and embedded items, and draws
 * each item from a picture made by a Renderer. Opening a document renders nothing: an item's
 * picture file is rendered on the first draw and then kept. Updating a link renders its source
 * again, and creating a link renders it at once. The document owns its items and hands out plain
 * pointers to them.
 */
#include "platform/ole/container.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "platform/gdi/objects.h"

namespace platform::ole {
namespace {

constexpr const char* kSignature = "COBOL-OLE-CONTAINER 1";

std::atomic<int> initialisations{0};

// Empty fields in the middle are kept, but a tab at the end adds none: "1", tab, "link", tab gives
// two fields, which open then refuses as too few.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// `folder` is empty or ends in a slash. An empty name stays empty, so an absent picture does not
// turn into the folder's own path.
std::string resolved(const std::string& folder, const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  return folder + name;
}

// The number of an item line; nothing when it is not a whole number.
std::optional<int32_t> number_of(const std::string& text) {
  // Ten digits are enough for INT32_MAX (2147483647) and cannot overflow the 64-bit sum;
  // 2147483648 passes here but is refused below. Signs and spaces are refused too.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

// Embedded items have no source to follow and return false. When rendering fails the old picture
// stays, so the item can still be drawn.
bool ClientItem::update_link(Renderer& renderer) {
  if (type_ != ItemType::kLink) return false;
  std::optional<Picture> fresh = renderer.render(source_);
  if (!fresh) return false;
  picture_ = std::move(fresh);
  return true;
}

bool ClientItem::draw(gdi::DeviceContext& dc, const gdi::Rect& rect, Renderer& renderer) {
  // A failed render leaves the picture unset, so the next draw tries again. A link opened without
  // a picture file cannot be drawn until update_link succeeds.
  if (!picture_ && !picture_file_.empty()) picture_ = renderer.render(picture_file_);
  if (!picture_ || picture_->width <= 0 || picture_->height <= 0) return false;
  gdi::Bitmap* bitmap = gdi::create_bitmap(picture_->width, picture_->height, 32, picture_->pixels.data());
  if (bitmap == nullptr) return false;
  gdi::DeviceContext* memory = gdi::DeviceContext::create_memory(&dc);
  bool drawn = false;
  if (memory != nullptr) {
    gdi::Object* previous = memory->select(bitmap);
    drawn = previous != nullptr &&
            dc.stretch_blt(rect, memory, {0, 0, picture_->width, picture_->height});
    // The bitmap is selected out before the memory context is destroyed and the bitmap deleted, as
    // GDI does not delete an object still in use by a context.
    if (previous != nullptr) memory->select(previous);
    gdi::DeviceContext::destroy(memory);
  }
  gdi::delete_object(bitmap);
  return drawn;
}

std::unique_ptr<Document> Document::create_empty() { return std::unique_ptr<Document>(new Document); }

std::unique_ptr<Document> Document::open(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line) || line != kSignature) return nullptr;
  const size_t slash = path.rfind('/');
  // The slash is kept: "/docs/a.txt" gives "/docs/", while a bare "a.txt" gives an empty folder,
  // leaving names relative to the working directory.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::unique_ptr<Document> document(new Document);
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = fields_of(line);
    std::optional<int32_t> number = f.empty() ? std::nullopt : number_of(f[0]);
    // One bad line refuses the whole document; a partly read one is never returned.
    if (!number || f.size() < 3) return nullptr;
    if (f[1] == "link") {
      document->items_.push_back(std::make_unique<ClientItem>(
          *number, ItemType::kLink, resolved(folder, f[2]), f.size() > 3 ? resolved(folder, f[3]) : ""));
    } else if (f[1] == "embedded" && f.size() > 3) {
      // An embedded item needs its picture file, and its third field is passed on as written
      // rather than resolved as a path.
      document->items_.push_back(
          std::make_unique<ClientItem>(*number, ItemType::kEmbedded, f[2], resolved(folder, f[3])));
    } else {
      return nullptr;
    }
  }
  return document;
}

ClientItem* Document::create_link_from_file(const std::string& path, Renderer& renderer) {
  // Rendered before anything is added, so a failure leaves the document as it was.
  std::optional<Picture> picture = renderer.render(path);
  if (!picture) return nullptr;
  int32_t number = 1;
  // One above the highest number in use: items 3 and 7 give 8, and an empty document starts at 1.
  // Gaps are not filled.
  for (const auto& item : items_) number = std::max(number, item->number() + 1);
  auto item = std::make_unique<ClientItem>(number, ItemType::kLink, path, "");
  item->picture_ = std::move(picture);
  items_.push_back(std::move(item));
  // Each item sits in its own allocation, so this pointer stays good while more items are added;
  // the caller must not delete it.
  return items_.back().get();
}

bool initialize() {
  initialisations.fetch_add(1);
  return true;
}

void uninitialize() {
  if (initialisations.load() > 0) initialisations.fetch_sub(1);
}

}  // namespace platform::ole
