// The printer-command plug-in through the loader for its tests and fuzz
// target: a handle with its work areas, a chain of kind-1 areas laid out
// as the print files lay them out (each 2 bytes into a block of 65,506),
// an overlay read as the print files read one, and the converted bytes
// listed by the independent reader printer_commands.py.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/overlay/loader/backdroploader.h"
#include "forms/overlay/tests/overlay_elements.h"
#include "forms/overlay/tests/pass_handle.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace command_rig {

using overlay_fixture::Bytes;

// Overlay units of a dot at 240 dots per inch: the dot d lands at d.
inline int unit(int dot) { return (dot - 1) * 6; }

class CommandRig : public pass_handle::PassHandle {
 public:
  explicit CommandRig(int areas = 2) : blocks_(size_t(areas), Bytes(kWorkAreaSize + 2, 0)), nodes_(size_t(areas)) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
      nodes_[i].area = blocks_[i].data() + 2;
      nodes_[i].next = i + 1 < nodes_.size() ? &nodes_[i + 1] : nullptr;
    }
    int32_t error = 0;
    loaded = foprintload("backdrpF.dll", 'F', &error, &handle);
  }
  ~CommandRig() { foprintdelete(&handle); }

  int32_t read(const Bytes& file) {
    std::string path = dir_.file("OVL.OVD");
    overlay_fixture::write_file(path, file);
    return read_file(path);
  }
  int32_t convert() { return fovditofm(nodes_.empty() ? nullptr : &nodes_[0], &handle, &request); }
  // Reads and converts; -99 when the read fails.
  int32_t convert(const Bytes& file) { return read(file) == 0 ? convert() : -99; }

  OverlayWorkArea& area(size_t i) { return nodes_[i]; }
  // The bytes of the areas in chain order, up to the first empty one.
  std::string bytes() const {
    std::string all;
    for (const OverlayWorkArea& n : nodes_) {
      if (n.usedLength == 0) break;
      all.append(reinterpret_cast<const char*>(n.area), n.usedLength);
    }
    return all;
  }
  // The commands printer_commands.py lists for `stream`.
  std::vector<std::string> listed(const std::string& stream) {
    std::string path = dir_.file("commands.bin");
    overlay_fixture::write_file(path, Bytes(stream.begin(), stream.end()));
    std::string script = testing_support::in_source("forms/overlay/tests/printer_commands.py");
    std::string out = testing_support::command_output("/usr/bin/python3 '" + script + "' '" + path + "'");
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      lines.push_back(out.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
  std::vector<std::string> listed() { return listed(bytes()); }

  int32_t loaded = -99;

 private:
  testing_support::TempDir dir_;
  std::vector<Bytes> blocks_;
  std::vector<OverlayWorkArea> nodes_;
};

}  // namespace command_rig
