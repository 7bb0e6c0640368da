// One lock for the process's use of cairo's fonts. The cairo of this system
// lets two threads that draw or measure text at once corrupt its glyph
// caches, so the drawing layer's text operations and the screen toolkit's
// drawing (its thread renders text of its own) take turns. The lock is
// recursive: the toolkit's drawing calls back into the drawing layer.
#pragma once

#include <mutex>

namespace platform::gdi {

std::recursive_mutex& font_lock();

// Holds the font lock for its scope.
class FontUse {
 public:
  FontUse() : hold_(font_lock()) {}

 private:
  std::lock_guard<std::recursive_mutex> hold_;
};

}  // namespace platform::gdi
