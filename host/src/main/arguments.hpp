#pragma once

// The host's commands read their arguments with the shell's reader and its
// error texts.

#include "casement/command_args.hpp"

namespace tessle::host {

using casement::describe_found;
using casement::invalid_args_text;
using casement::invalid_length_text;
using casement::invalid_type_text;
using casement::invalid_value_text;
using casement::missing_key_text;
using casement::read_optional_string;
using casement::read_optional_u32;
using casement::read_required;

}  // namespace tessle::host
