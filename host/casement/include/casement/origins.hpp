#pragma once

// The shell's own origins. Pages served by the shell, the command channel and
// the asset protocol each live on a scheme of the shell's; how a web view
// turns a scheme into an origin differs by engine (WebKitGTK keeps the custom
// scheme, WebView2 maps it to http://{scheme}.localhost), so the forms are
// given per platform.

#include <optional>
#include <string>
#include <string_view>

#include "casement/config.hpp"
#include "casement/ipc.hpp"

namespace casement::origins {

inline constexpr std::string_view kShellScheme = "casement";  // the pages the shell serves
inline constexpr std::string_view kChannelScheme = "ipc";     // page calls and large event payloads
inline constexpr std::string_view kAssetScheme = "asset";     // local files (off in this build)

// "scheme://host" as the page sees it, without a trailing "/".
std::string page_origin();
std::string channel_origin();
std::string asset_origin();

// The address a window opens: an asset path on the page origin, or the
// external address as given.
std::string window_url(const WindowUrl& url);

// Where a call comes from, judged from what the engine reports: the URL of
// the web view's page and, when the engine sent one, the request's Origin
// header (a frame of another origin inside the page sends its own). Local only
// when both are the shell's page origin; the page cannot forge either.
Origin judge(std::string_view page_url, std::optional<std::string_view> request_origin);

}  // namespace casement::origins
