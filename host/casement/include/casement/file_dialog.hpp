#pragma once

// The system's file chooser, modal to a window: what the dialog plugin asks
// of a runtime.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "casement/error.hpp"

namespace casement {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "png"; "*" for any
};

struct FileDialogRequest {
  enum class Kind { Open, Save } kind = Kind::Open;
  bool directory = false;  // Open: a folder, not files
  bool multiple = false;   // Open: more than one
  std::string title;
  // A folder to start in, or (Save) a file's path or name to propose.
  std::optional<std::string> default_path;
  std::vector<FileFilter> filters;
};

// The paths the user chose, absolute; nothing when they cancelled.
using FileDialogAnswer = Result<std::optional<std::vector<std::string>>>;
using FileDialogDone = std::function<void(FileDialogAnswer)>;

}  // namespace casement
