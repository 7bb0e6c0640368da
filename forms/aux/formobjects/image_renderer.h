// Pictures of linked and embedded objects from image files, read through
// the image library.
#pragma once

#include "platform/ole/container.h"

namespace formobjects {

class ImageRenderer final : public platform::ole::Renderer {
 public:
  std::optional<platform::ole::Picture> render(const std::string& path) override;
};

}  // namespace formobjects
