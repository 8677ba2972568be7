#pragma once

// The file commands' error texts. A page acts on the kind, which leads the
// text: "not found: /home/ana/.cache/x/ChatMedia/a.png".

#include <filesystem>
#include <string>
#include <string_view>

#include "casement/error.hpp"

namespace casement::plugins::fs {

inline constexpr std::string_view kNotFoundText = "not found";                   // NotFound
inline constexpr std::string_view kNotAllowedText = "not allowed";               // NotAllowed
inline constexpr std::string_view kAlreadyExistsText = "already exists";         // Failed
inline constexpr std::string_view kNotADirectoryText = "not a directory";        // Failed
inline constexpr std::string_view kIsADirectoryText = "is a directory";          // Failed
inline constexpr std::string_view kNotEmptyText = "not empty";                   // Failed
inline constexpr std::string_view kNoSpaceText = "no space left on the device";  // Failed
inline constexpr std::string_view kNameTooLongText = "a name in the path is too long";

// Why a path is refused before anything is touched (InvalidArgs).
inline constexpr std::string_view kInvalidPathText = "invalid path";
inline constexpr std::string_view kEmptyPathReason = "it is empty";
inline constexpr std::string_view kNulReason = "it holds a NUL byte";
inline constexpr std::string_view kParentReason = "\"..\" is not accepted in a path";
inline constexpr std::string_view kRelativeReason = "a relative path needs a base directory (options.baseDir)";
inline constexpr std::string_view kAbsoluteWithBaseReason = "an absolute path takes no base directory";
// Paths longer than the system takes are refused as they arrive.
inline constexpr std::size_t kMaxPathBytes = 4096;
std::string too_long_reason();

// What the scope says (NotAllowed).
inline constexpr std::string_view kOutOfScopeReason = "matches no path scope entry of this window";
inline constexpr std::string_view kLinkSwappedReason = "a symbolic link took the place of a part of it while in use";

// "{kind}: {path}", or "{kind}: {path} ({detail})".
std::string path_text(std::string_view kind, const std::filesystem::path& path, std::string_view detail = {});
std::unexpected<Error> path_error(ErrorCode code, std::string_view kind, const std::filesystem::path& path,
                                  std::string_view detail = {});
std::unexpected<Error> invalid_path(std::string_view reason);

}  // namespace casement::plugins::fs
