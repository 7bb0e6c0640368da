/*
 * Carries a request from the entries to the container service and back. init stores the request's
 * fields, and later calls work from that stored state, using their own request only to receive the
 * status. Failures are noted in pending_, which report hands over once and clears.
 */
#include "forms/aux/formobjects/ole_application.h"

#include <cstring>

namespace formobjects {

using platform::ole::ClientItem;
using platform::ole::Document;
using platform::ole::ItemType;

OleApplication::OleApplication() : initialised_(platform::ole::initialize()) {}

OleApplication::~OleApplication() {
  // The document must go while the service is still initialised; left to member destruction it
  // would outlive it.
  document_.reset();
  if (initialised_) platform::ole::uninitialize();
}

int32_t OleApplication::report(POleRequest& request) {
  request.status = pending_;
  if (pending_ == kStatusOk) return 0;
  pending_ = kStatusOk;
  return -1;
}

int32_t OleApplication::init(POleRequest& request) {
  if (!initialised_) initialised_ = platform::ole::initialize();
  dc_ = request.dc;
  rect_ = {request.left, request.top, request.right, request.bottom};
  kind_ = request.kind;
  item_ = request.itemNumber;
  // Only the pointers are kept, so the name and the link buffer must stay valid until the calls
  // that use them.
  file_ = request.fileName;
  link_buffer_ = request.linkBuffer;
  if (dc_ == nullptr || file_ == nullptr) {
    pending_ = kStatusMissing;
  } else {
    document_ = Document::create_empty();
    if (!document_) pending_ = kStatusNoDocument;
  }
  return report(request);
}

bool OleApplication::open_container() {
  document_ = file_ != nullptr ? Document::open(file_) : nullptr;
  if (!document_) pending_ = kStatusNoDocument;
  return document_ != nullptr;
}

int32_t OleApplication::draw_objects(POleRequest& request) {
  // A link is added to the empty document that init made; a container item replaces that document
  // with the opened file.
  if (kind_ == kKindContainerItem) {
    open_container();
  } else if (document_->create_link_from_file(file_, renderer_) == nullptr) {
    pending_ = kStatusNoLink;
  }
  if (pending_ != kStatusOk) return report(request);

  bool drawn = false;
  for (const auto& item : document_->items()) {
    if (kind_ == kKindContainerItem) {
      if (item->number() != item_) continue;
      item->update_link(renderer_);
    }
    // The draw call stands left of ||, so an earlier success does not skip it.
    drawn = item->draw(*dc_, rect_, renderer_) || drawn;
  }
  if (!drawn) pending_ = kStatusNotDrawn;
  return report(request);
}

int32_t OleApplication::draw(POleRequest& request) {
  if (int32_t result = init(request); result != 0) {
    // exit reports again after the failure was already reported, so the status ends as 0 while the
    // result stays -1.
    exit(request);
    return result;
  }
  if (int32_t result = draw_objects(request); result != 0) {
    exit(request);
    return result;
  }
  return exit(request);
}

int32_t OleApplication::get_link_file(POleRequest& request) {
  if (!open_container()) return report(request);
  bool copied = false;
  for (const auto& item : document_->items()) {
    if (item->number() != item_) continue;
    if (item->type() == ItemType::kLink && link_buffer_ != nullptr) {
      // The name with its terminator must fit the forms engine's buffer.
      const std::string& name = item->source_display_name();
      if (name.size() < kLinkNameBuffer) {
        std::memcpy(link_buffer_, name.c_str(), name.size() + 1);
        copied = true;
      }
    }
    // The first item with the number decides, even if it is not a link.
    break;
  }
  if (!copied) pending_ = kStatusNotDrawn;
  return report(request);
}

int32_t OleApplication::exit(POleRequest& request) {
  document_.reset();
  return report(request);
}

OleApplication& application() {
  static OleApplication instance;
  return instance;
}

}  // namespace formobjects
