#pragma once

#include <vector>

#include "casement/acl/capability.hpp"
#include "casement/acl/capability_resolver.hpp"
#include "casement/acl/manifest.hpp"
#include "casement/error.hpp"

namespace tessle::context {

// The window the capability is for.
inline constexpr const char* kMainWindowLabel = "main";

// The two capability definitions of window `main` (local content), whose
// grants together are what the page may call and reach.
std::vector<casement::acl::CapabilityDefinition> main_window_capabilities();

// The definitions resolved over the manifests. Fails only when the manifests
// lack a permission the definitions name.
casement::Result<casement::acl::ResolvedCapability> make_capability(const casement::acl::ManifestTable& manifests);

}  // namespace tessle::context
