/*
 * Gives callers access to objects and contexts through named attributes, matching the name in a
 * chain of comparisons and passing the value to a small helper that checks its type. When reading,
 * the attribute's value is the address to write to; when setting, it is the number itself, or an
 * address for rationals. Setting dimensions also leads to Object::allocate, which the file readers
 * use too, so the size limit is kept in one place.
 */
#include "outside/imagelib/image.h"

#include <cstring>
#include <new>

namespace imagelib {
namespace {

bool named(const Attribute& a, std::string_view name) { return a.name != nullptr && name == a.name; }

int32_t whole_of(const Rational& r) {
  // Division drops the fraction: 72009/1000 reads as 72. A zero denominator gives the numerator
  // instead of dividing by zero.
  return static_cast<int32_t>(r.denominator == 0 ? r.numerator : r.numerator / r.denominator);
}

int32_t put_whole(const Attribute& a, int32_t value) {
  if (a.type != kWhole || a.value == 0) return kErrorAttribute;
  *reinterpret_cast<int32_t*>(a.value) = value;
  return 0;
}

// A rational read as a whole number or as a rational; a missing one leaves
// the caller's place as it was.
int32_t put_rational(const Attribute& a, const std::optional<Rational>& r) {
  if (a.value == 0) return kErrorAttribute;
  // This comes before the type check, so a missing resolution succeeds whatever type was asked
  // for; a caller should preset its variable to tell the two apart.
  if (!r) return 0;
  if (a.type == kWhole) return put_whole(a, whole_of(*r));
  if (a.type != kRational) return kErrorAttribute;
  *reinterpret_cast<Rational*>(a.value) = *r;
  return 0;
}

int32_t take_whole(const Attribute& a, int32_t& field) {
  if (a.type != kWhole) return kErrorAttribute;
  field = static_cast<int32_t>(a.value);
  return 0;
}

int32_t take_rational(const Attribute& a, std::optional<Rational>& field) {
  if (a.type == kWhole) {
    // A whole 300 is kept as 300/1.
    field = Rational{static_cast<uint32_t>(a.value), 1};
    return 0;
  }
  if (a.type != kRational || a.value == 0) return kErrorAttribute;
  field = *reinterpret_cast<const Rational*>(a.value);
  return 0;
}

}  // namespace

int32_t Object::allocate() {
  // Widened to 64 bits before multiplying: even two dimensions of 2^31 - 1 with 3 channels fit.
  // The product of a negative dimension means nothing, but the sign test refuses it.
  const uint64_t samples = uint64_t(width) * uint64_t(height) * uint64_t(channels());
  if (width <= 0 || height <= 0 || samples > kMostSamples) return kErrorMemory;
  try {
    // Old samples are overwritten with zeros even when the size stays the same.
    pixels.assign(samples, 0);
  } catch (const std::bad_alloc&) {
    return kErrorMemory;
  }
  return 0;
}

int32_t get_attribute(const Object& o, const Attribute& a) {
  if (named(a, "repository")) return put_whole(a, kRepository);
  if (named(a, "entries")) return put_whole(a, o.entries);
  if (named(a, "bDimension")) return put_whole(a, o.components);
  if (named(a, "fileFormat")) return put_whole(a, o.file_format);
  if (named(a, "xDimension")) return put_whole(a, o.width);
  if (named(a, "yDimension")) return put_whole(a, o.height);
  if (named(a, "dataType")) return put_whole(a, o.data_type);
  if (named(a, "photometricInterpretation")) return put_whole(a, o.photometric);
  if (named(a, "resolutionUnit")) return put_whole(a, o.resolution_unit);
  if (named(a, "xResolution")) return put_rational(a, o.x_resolution);
  if (named(a, "yResolution")) return put_rational(a, o.y_resolution);
  if (named(a, "horizontalResolution")) return put_whole(a, o.horizontal_resolution);
  if (named(a, "verticalResolution")) return put_whole(a, o.vertical_resolution);
  // Both hand out addresses without copying. The pixelData address holds only until the pixels are
  // allocated again, for example by setting a dimension.
  if (named(a, "lut") || named(a, "pixelData")) {
    if (a.type != kPointer || a.value == 0) return kErrorAttribute;
    *reinterpret_cast<const void**>(a.value) =
        named(a, "lut") ? static_cast<const void*>(o.lut) : static_cast<const void*>(o.pixels.data());
    return 0;
  }
  return kErrorAttribute;
}

int32_t set_attribute(Object& o, const Attribute& a) {
  // Accepted so that callers can set it, but the value is not stored.
  if (named(a, "repository")) return a.type == kWhole ? 0 : kErrorAttribute;
  if (named(a, "entries")) return take_whole(a, o.entries);
  if (named(a, "bDimension")) return take_whole(a, o.components);
  if (named(a, "fileFormat")) return take_whole(a, o.file_format);
  if (named(a, "xDimension") || named(a, "yDimension")) {
    int32_t& field = named(a, "xDimension") ? o.width : o.height;
    if (int32_t e = take_whole(a, field)) return e;
    // New dimensions give the image new, blank pixels once both are set.
    if (o.width > 0 && o.height > 0) return o.allocate();
    return 0;
  }
  if (named(a, "dataType")) return take_whole(a, o.data_type);
  if (named(a, "photometricInterpretation")) return take_whole(a, o.photometric);
  if (named(a, "resolutionUnit")) return take_whole(a, o.resolution_unit);
  if (named(a, "xResolution")) return take_rational(a, o.x_resolution);
  if (named(a, "yResolution")) return take_rational(a, o.y_resolution);
  if (named(a, "horizontalResolution")) return take_whole(a, o.horizontal_resolution);
  if (named(a, "verticalResolution")) return take_whole(a, o.vertical_resolution);
  if (named(a, "lut")) {
    // A whole zero is also taken, as a way to detach the table. The image keeps only the pointer,
    // so the table must outlive its use.
    if (a.type != kPointer && !(a.type == kWhole && a.value == 0)) return kErrorAttribute;
    o.lut = reinterpret_cast<Object*>(a.value);
    return 0;
  }
  return kErrorAttribute;
}

int32_t set_context_attribute(Context& c, const Attribute& a) {
  if (named(a, "interpolation")) return take_whole(a, c.interpolation);
  if (named(a, "morphologicalOperation")) return take_whole(a, c.morphological_operation);
  return kErrorAttribute;
}

}  // namespace imagelib
