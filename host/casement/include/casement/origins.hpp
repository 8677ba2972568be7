#pragma once

// The shell's own origins. Pages served by the shell, the command channel and
// the asset protocol each live on a scheme of the shell's; how a web view
// turns a scheme into an origin differs by engine, so each runtime reports
// its own forms (casement/runtime/gtk.hpp, casement/runtime/mock.hpp) and the
// program writes them into its policy.

#include <string>
#include <string_view>

namespace casement {

namespace origins {
inline constexpr std::string_view kShellScheme = "casement";  // the pages the shell serves
inline constexpr std::string_view kChannelScheme = "ipc";     // page calls and large event payloads
inline constexpr std::string_view kAssetScheme = "asset";     // local files (off in this build)
}  // namespace origins

// "scheme://host" as the page sees each of them, without a trailing "/".
struct Origins {
  std::string page;
  std::string channel;
  std::string asset;
  friend bool operator==(const Origins&, const Origins&) = default;
};

// The forms of an engine that keeps a custom scheme as it is:
// "{scheme}://localhost".
Origins custom_scheme_origins();

}  // namespace casement
