#pragma once

// The application context as canonical JSON, for review and for tests: every
// object's keys in a fixed order, every map's entries in key order, absent
// optional fields as null.

#include <nlohmann/json.hpp>
#include <string>

#include "casement/acl/capability.hpp"
#include "casement/acl/manifest.hpp"
#include "casement/app.hpp"

namespace tessle::context {

using OrderedJson = nlohmann::ordered_json;

OrderedJson manifests_json(const casement::acl::ManifestTable& table);

// {"allowedCommands":[…],"deniedCommands":[…],"commandScopes":[…],"globalScopes":[…],"appCommandsChecked":…}
OrderedJson capability_json(const casement::acl::ResolvedCapability& capability);

// {"manifests":[…],"capability":{…}}; the capability is the one the
// context's permission authority checks calls against.
OrderedJson context_json(const casement::Context& context);

// One line of compact JSON.
std::string dump_context(const casement::Context& context);

}  // namespace tessle::context
