// Objects of a folder tree held open by descriptor, for walks that change
// what they find while other users may rename, swap or replace the names
// above it. A child is opened relative to its folder's descriptor and never
// through a symbolic link (a link is opened as itself), so a folder swapped
// for a link after it was opened cannot move the walk, and what is done to
// an object reaches the object that was opened, never whatever its name
// means later.
//
// Errors are the system's (errno) numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {

enum class TreeObjectType { kFolder, kFile, kLink, kOther };

struct TreeObjectStatus {
  TreeObjectType type = TreeObjectType::kOther;
  uint64_t device = 0;  // the file system it lives on
};

// An open object of a tree. Move-only; closed when it goes.
class TreeObject {
 public:
  TreeObject() = default;
  ~TreeObject();
  TreeObject(TreeObject&& other) noexcept;
  TreeObject& operator=(TreeObject&& other) noexcept;
  TreeObject(const TreeObject&) = delete;
  TreeObject& operator=(const TreeObject&) = delete;

  bool is_open() const { return descriptor_ >= 0; }
  const TreeObjectStatus& status() const { return status_; }
  // A path that names exactly this object ("/proc/self/fd/N"), for the
  // calls that take a path; it is not looked up by name again.
  std::string reference() const;

 private:
  friend std::optional<TreeObject> open_tree_object(const std::string&, int&);
  friend std::optional<TreeObject> open_tree_child(const TreeObject&, const std::string&, int&);
  friend std::vector<std::string> tree_folder_names(const TreeObject&, int&);
  TreeObject(int descriptor, TreeObjectStatus status) : descriptor_(descriptor), status_(status) {}
  // The object of a fresh descriptor (taken over, closed on failure).
  static std::optional<TreeObject> adopt(int descriptor, int& error);
  int descriptor_ = -1;
  TreeObjectStatus status_;
};

// The object at `path`; its last component is not followed when it is a
// link (the link itself is opened). Nothing, with `error`, when it cannot be
// reached.
std::optional<TreeObject> open_tree_object(const std::string& path, int& error);
// The object called `name` in the open folder `folder`, never through a link.
std::optional<TreeObject> open_tree_child(const TreeObject& folder, const std::string& name, int& error);
// The names in an open folder, without "." and ".."; empty with `error` set
// when it cannot be listed.
std::vector<std::string> tree_folder_names(const TreeObject& folder, int& error);
// What `path` is, without following a link at its end; nothing (with
// `error`) when it cannot be reached.
std::optional<TreeObjectStatus> tree_path_status(const std::string& path, int& error);

}  // namespace platform::os
