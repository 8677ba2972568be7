#include <string>

#include "casement/origins.hpp"

// WebView2 serves a custom scheme under plain HTTP: http://casement.localhost.
namespace casement::origins {

std::string page_origin() { return "http://" + std::string(kShellScheme) + ".localhost"; }
std::string channel_origin() { return "http://" + std::string(kChannelScheme) + ".localhost"; }
std::string asset_origin() { return "http://" + std::string(kAssetScheme) + ".localhost"; }

}  // namespace casement::origins
