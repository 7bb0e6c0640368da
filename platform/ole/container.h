// A container of linked and embedded objects, standing where a Windows OLE
// container would: documents that hold client items, each an item number
// with either a link to a source file or an embedded picture, and the
// drawing of an item's picture into a device context.
//
// A container document is a text file (UTF-8, one line each):
//
//   COBOL-OLE-CONTAINER 1
//   <item number> TAB link TAB <source file> [TAB <picture file>]
//   <item number> TAB embedded TAB <class name> TAB <picture file>
//
// Relative file names are taken from the document's folder; lines starting
// with "#" and empty lines are skipped. The picture of an item is what
// draws it: for a link, what its source gave when it was last updated (or
// the picture file the document keeps); for an embedded object, its picture
// file. Pictures are produced by a Renderer, which the application provides.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/types.h"

namespace platform::ole {

// An image in 32-bit pixels (0xAARRGGBB, rows top to bottom).
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Turns a file into a picture; nothing when it cannot render the file.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual std::optional<Picture> render(const std::string& path) = 0;
};

enum class ItemType { kLink, kEmbedded };

class ClientItem {
 public:
  ClientItem(int32_t number, ItemType type, std::string source, std::string picture_file)
      : number_(number), type_(type), source_(std::move(source)), picture_file_(std::move(picture_file)) {}

  int32_t number() const { return number_; }
  ItemType type() const { return type_; }
  // The link's source as the link names it (IOleLink's display name).
  const std::string& source_display_name() const { return source_; }
  // A link takes a new picture from its source; false (picture unchanged)
  // when the source cannot be rendered or the item is not a link.
  bool update_link(Renderer& renderer);
  // Draws the picture stretched into `rect` (logical units of `dc`); false
  // when the item has no picture or the drawing fails.
  bool draw(gdi::DeviceContext& dc, const gdi::Rect& rect, Renderer& renderer);

 private:
  friend class Document;
  int32_t number_;
  ItemType type_;
  std::string source_;
  std::string picture_file_;
  std::optional<Picture> picture_;
};

class Document {
 public:
  static std::unique_ptr<Document> create_empty();
  // Nothing when the file cannot be read or is not a container document.
  static std::unique_ptr<Document> open(const std::string& path);

  // A new item linked to `path`, rendered at once; null when the file cannot
  // be rendered (no link is made). Its number is one above the highest.
  ClientItem* create_link_from_file(const std::string& path, Renderer& renderer);
  std::vector<std::unique_ptr<ClientItem>>& items() { return items_; }

 private:
  std::vector<std::unique_ptr<ClientItem>> items_;
};

// Initialisation of the container service, counted like OleInitialize; it
// always succeeds here, and each successful call wants its uninitialize.
bool initialize();
void uninitialize();

}  // namespace platform::ole
