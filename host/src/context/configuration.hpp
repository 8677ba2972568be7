#pragma once

#include <string>

#include "casement/config.hpp"
#include "casement/error.hpp"
#include "casement/origins.hpp"
#include "context/product.hpp"

namespace tessle::context {

inline constexpr const char* kVersion = "2025.12.1";
inline constexpr const char* kDeepLinkScheme = "corvantel-tessle-prod";

// The eight-directive policy of the pages the shell serves.
std::string content_security_policy(const casement::Origins& origins);

// The configuration record, built from the built-in values. Fails only when a
// built-in value does not parse (the development address).
casement::Result<casement::AppConfiguration> make_configuration(const casement::Origins& origins);

// The package identity; fails when the version does not parse.
casement::Result<casement::PackageIdentity> make_package_identity();

}  // namespace tessle::context
