#pragma once

// What the runtimes whose pages live on the shell's own schemes share about
// origins: where a window opens, and where a call comes from.

#include <optional>
#include <string>
#include <string_view>

#include "casement/config.hpp"
#include "casement/ipc.hpp"
#include "casement/origins.hpp"

namespace casement::detail {

// The address a window opens: an asset path on the page origin, or the
// external address as given.
std::string window_url(const Origins& origins, const WindowUrl& url);

// Where a call comes from, judged from what the engine reports: the URL of
// the web view's page and, when the engine sent one, the request's Origin
// header (a frame of another origin inside the page sends its own). Local only
// when both are the shell's page origin; the page cannot forge either.
Origin judge(std::string_view page_origin, std::string_view page_url, std::optional<std::string_view> request_origin);

}  // namespace casement::detail
