#include "plugins/fs/fs_texts.hpp"

namespace casement::plugins::fs {

std::string too_long_reason() { return "it is longer than " + std::to_string(kMaxPathBytes) + " bytes"; }

std::string path_text(std::string_view kind, const std::filesystem::path& path, std::string_view detail) {
  auto u8 = path.u8string();
  std::string text(kind);
  text += ": ";
  text.append(u8.begin(), u8.end());
  if (!detail.empty()) text.append(" (").append(detail).append(")");
  return text;
}

std::unexpected<Error> path_error(ErrorCode code, std::string_view kind, const std::filesystem::path& path,
                                  std::string_view detail) {
  return fail(code, path_text(kind, path, detail));
}

std::unexpected<Error> invalid_path(std::string_view reason) {
  return fail(ErrorCode::InvalidArgs, std::string(kInvalidPathText) + ": " + std::string(reason));
}

}  // namespace casement::plugins::fs
