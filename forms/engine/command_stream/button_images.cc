// Button images: each kind and size is written once per session into a
// file of the temporary folder (made exclusively, mode 0600), drawn from
// there, and deleted at session end.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/byte_order.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr char kButtonPrefix[] = "ZQB";
// Each size must hold the 54 header bytes and the pixels of the matching entry in `kSides`; what
// is left between them stays zero.
constexpr uint32_t kFileSizes[3] = {446, 1214, 2702};
constexpr int32_t kSides[3] = {10, 18, 28};

// A 24-bit BMP: a grey button with a dark mark of the kind (1 a bar,
// 2 a cross, 3 a frame, 4 a dot), its pixels at the end of the file.
std::vector<uint8_t> make_image(int kind, int size_class) {
  const int32_t side = kSides[size_class];
  // BMP rows are padded to a multiple of 4 bytes: a side of 10 needs 30 bytes and takes 32.
  const uint32_t row = (static_cast<uint32_t>(side) * 3 + 3) & ~3u;
  const uint32_t pixels = row * static_cast<uint32_t>(side);
  const uint32_t size = kFileSizes[size_class];
  std::vector<uint8_t> out(size, 0);
  out[0] = 'B';
  out[1] = 'M';
  write_le32(out.data() + 2, size);
  // The pixel offset is counted back from the file's end: for side 10 it is 446 - 10 * 32 = 126.
  write_le32(out.data() + 10, size - pixels);
  write_le32(out.data() + 14, 40);
  write_le32(out.data() + 18, static_cast<uint32_t>(side));
  // A positive height means the rows are stored bottom-up, so y in the loop below counts from the
  // lower edge.
  write_le32(out.data() + 22, static_cast<uint32_t>(side));
  write_le16(out.data() + 26, 1);
  write_le16(out.data() + 28, 24);
  write_le32(out.data() + 34, pixels);
  const int32_t mid = side / 2;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
      const bool mark = kind == 1   ? y == mid
                        : kind == 2 ? (x == y || x == side - 1 - y)
                        : kind == 3 ? (x == 2 || y == 2 || x == side - 3 || y == side - 3)
                                    : (std::abs(x - mid) <= 1 && std::abs(y - mid) <= 1);
      // The edge wins over the mark, so the ends of a bar or cross do not break the border.
      const uint8_t shade = edge ? 0x40 : mark ? 0x00 : 0xC0;
      uint8_t* p = &out[size - pixels + static_cast<uint32_t>(y) * row + static_cast<uint32_t>(x) * 3];
      p[0] = p[1] = p[2] = shade;
    }
  }
  return out;
}

// Turns the error's class into the message code to report. With `resource_for_access` a class 3
// error is reported like class 2; write_image asks for that only when looking up the folder.
uint32_t class_code(ZqErrCtx* ctx, uint32_t error, bool errno_number, bool resource_for_access) {
  const int32_t kind = Zqccm_ErrorClass(ctx, error, errno_number ? 1 : 0);
  if (kind == 1) return 0x41B03230;
  if (kind == 2 || (resource_for_access && kind == 3)) return 0x41B03231;
  return 0x41B03138;
}

// Returns -1 in every case, so a caller can record the error and leave in one statement.
int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* call, uint32_t error, bool errno_number) {
  set_error(ctx, code, call, error, errno_number ? 1 : 0);
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "ZqCtl_button", ctx, call, error);
  return -1;
}

// Writes the image into a new file of the temporary folder: the platform's
// unique name with the extension ".bmp", made exclusively; a name taken
// already is tried again.
int32_t write_image(ZqErrCtx* ctx, int kind, int size_class, char* file) {
  char folder[kZqPathBuffer] = {};
  uint32_t error = 0;
  if (ExZqFilGetTempPath(folder, &error) != 0) return fail(ctx, class_code(ctx, error, false, true), "ExZqFilGetTempPath", error, false);
  const std::vector<uint8_t> image = make_image(kind, size_class);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char unique[kZqPathBuffer] = {};
    if (ExZqFilGetTempFile(folder, kButtonPrefix, unique, &error) != 0)
      return fail(ctx, class_code(ctx, error, false, false), "ExZqFilGetTempFile", error, false);
    std::string name = unique;
    const size_t dot = name.rfind('.');
    // A dot counts as an extension only when no slash follows it: "/tmp/a.tmp" loses ".tmp", while
    // "/tmp.d/a" keeps its folder name whole.
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos) name.resize(dot);
    name += ".bmp";
    // O_EXCL makes the call fail if anything has this name already, a symbolic link included, so
    // no existing file is overwritten.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Saved at once because the unlink below may change errno.
    const int open_error = errno;
    unlink(unique);
    if (fd < 0) {
      if (open_error == EEXIST) continue;
      return fail(ctx, 0x41B03138, "ExZqFilUrlCreateFile", static_cast<uint32_t>(open_error), true);
    }
    size_t done = 0;
    // write may take fewer bytes than asked, so it goes on from `done`. A result of 0 sets no
    // errno and is reported as a full disk.
    while (done < image.size()) {
      const ssize_t n = write(fd, image.data() + done, image.size() - done);
      if (n <= 0) {
        const int write_error = n < 0 ? errno : ENOSPC;
        close(fd);
        // The partial file is removed and `file` stays empty, so the next draw of this button
        // starts afresh.
        unlink(name.c_str());
        return fail(ctx, class_code(ctx, static_cast<uint32_t>(write_error), true, false), "ExZqFilUrlWriteFile",
                    static_cast<uint32_t>(write_error), true);
      }
      done += static_cast<size_t>(n);
    }
    close(fd);
    // The name is stored only after the whole image is written; a filled entry is what tells
    // ZqCtl_button to skip the writing.
    std::strncpy(file, name.c_str(), kDevicePath - 1);
    return 0;
  }
  return fail(ctx, 0x41B03138, "ExZqFilUrlCreateFile", EEXIST, true);
}

}  // namespace

// The bounds belong to the larger class: 149 gives 0, 150 and 479 give 1, 480 gives 2.
int button_size_class(uint32_t unit) { return unit < 150 ? 0 : unit < 480 ? 1 : 2; }

const uint8_t* button_image(int kind, int size_class, uint32_t* length) {
  // The twelve images are made on the first call and kept until the program ends, so the returned
  // pointer stays valid and is not the caller's to free.
  static const auto images = [] {
    std::array<std::array<std::vector<uint8_t>, 3>, 4> all;
    for (int k = 0; k < 4; ++k)
      for (int s = 0; s < 3; ++s) all[k][s] = make_image(k + 1, s);
    return all;
  }();
  if (kind < 1 || kind > 4 || size_class < 0 || size_class > 2) return nullptr;
  *length = kFileSizes[size_class];
  return images[kind - 1][size_class].data();
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t ZqCtl_button(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work, int32_t kind) {
  // An unknown kind draws nothing and counts as success. The check also keeps the index into
  // `button_files` in range.
  if (kind < 1 || kind > 4) return 0;
  const uint32_t r = work->resolution_unit;
  const int size_class = button_size_class(r);
  char* file = ditbl->device.button_files[kind - 1][size_class];
  if (*file == '\0' && write_image(ctx, kind, size_class, file) != 0) return -1;
  ButtonDraw draw{103, file, 0, 0, 0};
  draw.side = static_cast<int32_t>(7 * r);
  // Multiplying before dividing keeps the fractions: r = 150 gives a side of 1050, a left offset
  // of 225 and a top 1230 above the line's lower end, which leaves 180 below the button.
  // Subtracting the origin makes the position relative to it.
  draw.left = work->cur_x + static_cast<int32_t>(r * 3 / 2) - work->origin_x;
  draw.top = work->vertical_position + work->line_height - static_cast<int32_t>(r * 82 / 10) - work->origin_y;
  return zqfmd005_vdwrt(ctx, ditbl, ditbl->session != nullptr ? ditbl->session->device_work : nullptr, &draw);
}

extern "C" void ZqCtl_ButtonDelete(Ditbl* ditbl) {
  for (auto& kind : ditbl->device.button_files)
    for (char* file : {kind[0], kind[1], kind[2]}) {
      // Entries are cleared after deletion, so a second call does nothing and a later draw writes
      // its file again.
      if (*file == '\0') continue;
      unlink(file);
      *file = '\0';
    }
}
