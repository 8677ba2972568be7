#include <string>

#include "casement/origins.hpp"

// WebKitGTK keeps a custom scheme as it is: casement://localhost.
namespace casement::origins {

std::string page_origin() { return std::string(kShellScheme) + "://localhost"; }
std::string channel_origin() { return std::string(kChannelScheme) + "://localhost"; }
std::string asset_origin() { return std::string(kAssetScheme) + "://localhost"; }

}  // namespace casement::origins
