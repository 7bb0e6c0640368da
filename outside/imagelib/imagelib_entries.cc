// The exported operations. Objects belong to the context that created them;
// a handle the context does not know is refused, and closing the context
// frees what is left.
#include <memory>
#include <set>

#include "outside/imagelib/image.h"
#include "outside/imagelib/image_files.h"
#include "outside/imagelib/imagelib.h"
#include "outside/imagelib/transforms.h"
#include "platform/os/settings/settings.h"

namespace {

using namespace imagelib;

// A context handle is the address of one of these. The set holds the images and lookup tables that
// new_object handed out and ImgOrd24 has not freed; it owns them and serves as the register that
// handles are checked against.
struct Session {
  Context context;
  std::set<Object*> objects;
  ~Session() {
    for (Object* o : objects) delete o;
  }
};

Session* session(Handle h) { return static_cast<Session*>(h); }

// The handle is only compared as an address with the session's set, so an unknown one gives null
// without being dereferenced. The context itself is checked for null alone: it must come from
// ImgOrd26 and not be closed yet.
Object* object_of(Handle context, Handle h) {
  if (context == nullptr || h == nullptr) return nullptr;
  auto& objects = session(context)->objects;
  auto it = objects.find(static_cast<Object*>(h));
  return it != objects.end() ? *it : nullptr;
}

// Lookup tables sit in the same set, so the kind is tested here to keep them out of the pixel
// operations. Entries that accept either kind call object_of instead.
Object* image_of(Handle context, Handle h) {
  Object* o = object_of(context, h);
  return o != nullptr && o->kind == Object::kImage ? o : nullptr;
}

// Stops at the first refusal and returns its code, with no undoing: if the third of four
// attributes fails, the first two stay applied and the fourth is not tried. A count of zero or
// less succeeds, even with a null list.
template <class Apply>
int32_t for_each_attribute(const Attribute* list, int32_t count, Apply apply) {
  if (count > 0 && list == nullptr) return kErrorArgument;
  for (int32_t i = 0; i < count; ++i) {
    if (int32_t e = apply(list[i])) return e;
  }
  return 0;
}

// Takes ownership of `o` at once, so a refused attribute frees it. The insert comes before the
// release, which keeps the object owned should the insert throw. The context must not be null.
Handle new_object(Handle context, Object* o, const Attribute* list, int32_t count) {
  std::unique_ptr<Object> owned(o);
  if (for_each_attribute(list, count, [o](const Attribute& a) { return set_attribute(*o, a); }) != 0) {
    return nullptr;
  }
  session(context)->objects.insert(o);
  return owned.release();
}

}  // namespace

IMAGELIB_API Handle ImgOrd26(int32_t) {
  if (platform::os::fault_injected("imagelib_context")) return nullptr;
  return new Session;
}

// A null context is accepted, since deleting null does nothing. Object handles of a closed context
// are dead as well.
IMAGELIB_API int32_t ImgOrd23(Handle context) {
  delete session(context);
  return 0;
}

IMAGELIB_API int32_t ImgOrd98(Handle context, const char* path) {
  if (context == nullptr || path == nullptr) return 0;
  return file_format(path);
}

// A non-null source that is not an image of this context is a failure, not a request for a blank
// image. The list is applied after the copy, so its attributes override those taken from the
// source.
IMAGELIB_API Handle ImgOrd4(Handle context, int32_t, Handle source, const Attribute* list,
                            int32_t count) {
  if (context == nullptr) return nullptr;
  const Object* base = nullptr;
  if (source != nullptr) {
    base = image_of(context, source);
    if (base == nullptr || platform::os::fault_injected("imagelib_work_image")) return nullptr;
  } else if (platform::os::fault_injected("imagelib_image")) {
    return nullptr;
  }
  auto* o = new Object;
  if (base != nullptr) {
    // A work image: the source's attributes, pixels of its own.
    *o = *base;
    // Without pixels the work image is refused as the source of an operation until something fills
    // it.
    o->pixels.clear();
  }
  return new_object(context, o, list, count);
}

IMAGELIB_API Handle ImgOrd7(Handle context, int32_t, int32_t, const Attribute* list, int32_t count) {
  if (context == nullptr || platform::os::fault_injected("imagelib_lut")) return nullptr;
  auto* o = new Object;
  o->kind = Object::kLookupTable;
  return new_object(context, o, list, count);
}

IMAGELIB_API int32_t ImgOrd24(Handle context, Handle object) {
  Object* o = object_of(context, object);
  if (o == nullptr) return kErrorArgument;
  // Leaves the set before being deleted; otherwise closing the context would delete it a second
  // time and object_of would go on accepting the handle.
  session(context)->objects.erase(o);
  delete o;
  return 0;
}

IMAGELIB_API int32_t ImgOrd94(Handle context, const char* path, Handle object, int32_t format,
                              int32_t option, int32_t, int32_t) {
  Object* o = image_of(context, object);
  if (o == nullptr || path == nullptr) return kErrorArgument;
  // Any option other than kAttributesOnly reads the pixels too.
  return read_image(path, format, *o, option == kAttributesOnly);
}

IMAGELIB_API int32_t ImgOrd95(Handle context, const char* path, Handle object, int32_t format,
                              int32_t, int32_t) {
  Object* o = image_of(context, object);
  if (o == nullptr || path == nullptr) return kErrorArgument;
  return read_image(path, format, *o, false);
}

IMAGELIB_API int32_t ImgOrd27(Handle context, Handle object, const Attribute* list, int32_t count) {
  Object* o = object_of(context, object);
  if (o == nullptr) return kErrorArgument;
  return for_each_attribute(list, count, [o](const Attribute& a) { return get_attribute(*o, a); });
}

IMAGELIB_API int32_t ImgOrd29(Handle context, Handle object, const Attribute* list, int32_t count) {
  Object* o = object_of(context, object);
  if (o == nullptr) return kErrorArgument;
  return for_each_attribute(list, count, [o](const Attribute& a) { return set_attribute(*o, a); });
}

// The settings stay with the context: an interpolation set here governs later ImgOrd49 calls,
// which pass the same Context to resample.
IMAGELIB_API int32_t ImgOrd33(Handle context, const Attribute* list, int32_t count) {
  if (context == nullptr) return kErrorArgument;
  Context& c = session(context)->context;
  return for_each_attribute(list, count, [&c](const Attribute& a) { return set_context_attribute(c, a); });
}

IMAGELIB_API int32_t ImgOrd61(Handle context, Handle source, Handle destination) {
  Object* from = image_of(context, source);
  Object* to = image_of(context, destination);
  // Source and destination must differ, because the operations write the destination while they
  // still read the source.
  if (from == nullptr || to == nullptr || from == to) return kErrorArgument;
  return invert(*from, *to);
}

// Unlike ImgOrd61, this needs the destination's dimensions in place beforehand: a 300 by 200
// source turned by 90 degrees needs one of 200 by 300.
IMAGELIB_API int32_t ImgOrd47(Handle context, Handle source, Handle destination, int32_t code) {
  Object* from = image_of(context, source);
  Object* to = image_of(context, destination);
  if (from == nullptr || to == nullptr || from == to) return kErrorArgument;
  return turn(*from, *to, code);
}

IMAGELIB_API int32_t ImgOrd49(Handle context, Handle source, Handle destination) {
  Object* from = image_of(context, source);
  Object* to = image_of(context, destination);
  if (from == nullptr || to == nullptr || from == to) return kErrorArgument;
  return resample(session(context)->context, *from, *to);
}

IMAGELIB_API int32_t ImgOrd92(Handle context, Handle object, const char* path, int32_t format,
                              int32_t, int32_t) {
  Object* o = image_of(context, object);
  if (o == nullptr || path == nullptr) return kErrorArgument;
  if (format != kFormatBitmap) return kErrorFormat;
  return write_bitmap(*o, path);
}
