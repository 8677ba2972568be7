#pragma once

// The base directories that the file-system permissions and groups are made
// for. A variable's token is its name in lower case without the dollar sign;
// the token `app` stands for the five application directories together.

#include <array>
#include <string>
#include <string_view>

namespace tessle::context {

// In the sort order of their permissions.
inline constexpr std::array<std::string_view, 24> kBaseDirectoryVariables = {
    "$APPCACHE", "$APPCONFIG", "$APPDATA",  "$APPLOCALDATA", "$APPLOG",  "$AUDIO", "$CACHE",    "$CONFIG",
    "$DATA",     "$DESKTOP",   "$DOCUMENT", "$DOWNLOAD",     "$EXE",     "$FONT",  "$HOME",     "$LOCALDATA",
    "$LOG",      "$PICTURE",   "$PUBLIC",   "$RESOURCE",     "$RUNTIME", "$TEMP",  "$TEMPLATE", "$VIDEO",
};

inline constexpr std::string_view kAppToken = "app";
// Always in this order, which is not alphabetical.
inline constexpr std::array<std::string_view, 5> kAppDirectories = {
    "$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG",
};

// `app` and then the 24 variables' tokens: the order in which both the scope
// permissions and the groups sort.
inline constexpr std::size_t kDirectoryTokenCount = 1 + kBaseDirectoryVariables.size();

// The token of the i-th directory in that order (0 is `app`).
std::string directory_token(std::size_t index);

}  // namespace tessle::context
