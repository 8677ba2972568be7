#include "casement/origins.hpp"

namespace casement {

Origins custom_scheme_origins() {
  auto local = [](std::string_view scheme) { return std::string(scheme) + "://localhost"; };
  return {local(origins::kShellScheme), local(origins::kChannelScheme), local(origins::kAssetScheme)};
}

}  // namespace casement
