/*
 * Turns an image file into a picture of opaque 32-bit pixels for the container service. A call
 * opens its own library context, has the file read into an image object, asks for size, sample
 * layout and pixel address, and copies the samples out. A failure on the way yields an empty
 * result.
 */
#include "forms/aux/formobjects/image_renderer.h"

#include "outside/imagelib/client.h"

namespace formobjects {

using imagelib::Attribute;

std::optional<platform::ole::Picture> ImageRenderer::render(const std::string& path) {
  imagelib::ImageLibrary lib;
  if (!lib.loaded()) return std::nullopt;
  imagelib::Handle context = lib.open_context(0);
  if (context == nullptr) return std::nullopt;
  std::optional<platform::ole::Picture> picture;
  // Format 0 means no usable format: no image is created, and control falls through to the
  // clean-up.
  const int32_t format = lib.file_format(context, path.c_str());
  const Attribute create[] = {{"repository", imagelib::kWhole, imagelib::kRepository}};
  imagelib::Handle image = format != 0 ? lib.create_image(context, 0, nullptr, create, 1) : nullptr;
  if (image != nullptr && lib.read(context, path.c_str(), image, format, 0, 0) == 0) {
    int32_t width = 0, height = 0, data_type = 0, photometric = 0;
    const uint8_t* samples = nullptr;
    auto place = [](const char* name, int32_t* p) {
      return Attribute{name, imagelib::kWhole, reinterpret_cast<intptr_t>(p)};
    };
    const Attribute read[] = {place("xDimension", &width), place("yDimension", &height),
                              place("dataType", &data_type),
                              place("photometricInterpretation", &photometric),
                              {"pixelData", imagelib::kPointer, reinterpret_cast<intptr_t>(&samples)}};
    if (lib.get(context, image, read, 5) == 0 && samples != nullptr && width > 0 && height > 0) {
      // Data other than RGB is taken as one byte per pixel, which then serves as red, green and
      // blue.
      const int channels = data_type == imagelib::kDataRgb ? 3 : 1;
      const bool invert = photometric == imagelib::kPhotometricMinIsWhite;
      platform::ole::Picture p{width, height, std::vector<uint32_t>(size_t(width) * height)};
      for (size_t i = 0; i < p.pixels.size(); ++i) {
        const uint8_t* s = samples + i * channels;
        uint32_t r = s[0], g = s[channels > 1 ? 1 : 0], b = s[channels > 1 ? 2 : 0];
        if (invert) r = 255 - r, g = 255 - g, b = 255 - b;
        // Samples 10, 20, 30 become 0xFF0A141E; a single inverted sample 0 becomes 0xFFFFFFFF.
        p.pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
      }
      picture = std::move(p);
    }
  }
  // The samples were copied above, so the image can go; it is freed before its context.
  if (image != nullptr) lib.free_object(context, image);
  lib.close_context(context);
  return picture;
}

}  // namespace formobjects
