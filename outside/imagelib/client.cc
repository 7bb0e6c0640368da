/*
 * Binds the image library at run time: the constructor loads it and looks up its entries, and the
 * destructor unloads it. Callers check loaded() before using an entry, and no entry may be called
 * once the object is gone.
 */
#include "outside/imagelib/client.h"

#include <type_traits>

#include "platform/os/libraries/dynamic_library.h"

namespace imagelib {
namespace {
// An address inside this library: the image library is looked for beside it.
void anchor() {}
}  // namespace

ImageLibrary::ImageLibrary() {
  library_ = platform::os::load_library("imagelib", reinterpret_cast<const void*>(&anchor));
  if (library_ == nullptr) return;
  bool all = true;
  auto bind = [this, &all](auto& slot, const char* name) {
    // The slot's own declared type gives the entry its signature, so only the name has to match.
    slot = platform::os::find_entry<std::remove_reference_t<decltype(slot)>>(library_, name);
    // One missing entry makes the whole binding count as not loaded, though the others stay
    // filled.
    all = all && slot != nullptr;
  };
  bind(open_context, "ImgOrd26");
  bind(file_format, "ImgOrd98");
  bind(create_image, "ImgOrd4");
  bind(read_attributes, "ImgOrd94");
  bind(get, "ImgOrd27");
  bind(free_object, "ImgOrd24");
  bind(create_table, "ImgOrd7");
  bind(read, "ImgOrd95");
  bind(set, "ImgOrd29");
  bind(invert, "ImgOrd61");
  bind(turn, "ImgOrd47");
  bind(set_context, "ImgOrd33");
  bind(resample, "ImgOrd49");
  bind(write, "ImgOrd92");
  bind(close_context, "ImgOrd23");
  loaded_ = all;
}

ImageLibrary::~ImageLibrary() {
  if (library_ != nullptr) platform::os::free_library(library_);
}

}  // namespace imagelib
