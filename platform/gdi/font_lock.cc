#include "platform/gdi/font_lock.h"

namespace platform::gdi {

std::recursive_mutex& font_lock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace platform::gdi
