// The one application state of the library: the request fields taken by the
// last POleInit, the status waiting to be reported, the open document and
// whether the library's own start initialised the container service. The
// entries must not run at the same time.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/aux/formobjects/formobjects.h"
#include "forms/aux/formobjects/image_renderer.h"
#include "platform/ole/container.h"

namespace formobjects {

class OleApplication {
 public:
  OleApplication();
  ~OleApplication();

  int32_t init(POleRequest& request);
  int32_t draw(POleRequest& request);
  int32_t get_link_file(POleRequest& request);
  int32_t exit(POleRequest& request);

 private:
  // Writes the pending status (and resets it) or 0; -1 when one was pending.
  int32_t report(POleRequest& request);
  bool open_container();
  int32_t draw_objects(POleRequest& request);

  bool initialised_ = false;
  platform::gdi::DeviceContext* dc_ = nullptr;
  platform::gdi::Rect rect_{};
  uint16_t kind_ = 0;
  int32_t item_ = 0;
  const char* file_ = nullptr;
  char* link_buffer_ = nullptr;
  uint16_t pending_ = kStatusOk;
  std::unique_ptr<platform::ole::Document> document_;
  ImageRenderer renderer_;
};

OleApplication& application();

}  // namespace formobjects
