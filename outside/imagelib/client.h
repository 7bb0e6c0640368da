// A caller's binding of the image library: loaded by name (beside the
// calling library) for as long as the object lives, bound operation by
// operation.
#pragma once

#include "outside/imagelib/imagelib.h"

namespace imagelib {

struct ImageLibrary {
  decltype(&ImgOrd26) open_context = nullptr;
  decltype(&ImgOrd98) file_format = nullptr;
  decltype(&ImgOrd4) create_image = nullptr;
  decltype(&ImgOrd94) read_attributes = nullptr;
  decltype(&ImgOrd27) get = nullptr;
  decltype(&ImgOrd24) free_object = nullptr;
  decltype(&ImgOrd7) create_table = nullptr;
  decltype(&ImgOrd95) read = nullptr;
  decltype(&ImgOrd29) set = nullptr;
  decltype(&ImgOrd61) invert = nullptr;
  decltype(&ImgOrd47) turn = nullptr;
  decltype(&ImgOrd33) set_context = nullptr;
  decltype(&ImgOrd49) resample = nullptr;
  decltype(&ImgOrd92) write = nullptr;
  decltype(&ImgOrd23) close_context = nullptr;

  ImageLibrary();
  ~ImageLibrary();
  ImageLibrary(const ImageLibrary&) = delete;
  ImageLibrary& operator=(const ImageLibrary&) = delete;
  // False when the library or one of its operations is missing.
  bool loaded() const { return loaded_; }

 private:
  void* library_ = nullptr;
  bool loaded_ = false;
};

}  // namespace imagelib
