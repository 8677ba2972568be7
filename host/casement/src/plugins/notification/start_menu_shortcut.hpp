#pragma once

// A program that is not installed as a package shows toasts only under an
// identifier that a Start-menu shortcut to it carries
// (System.AppUserModel.ID).

#include <string>

#include "casement/error.hpp"

namespace casement::plugins::notification {

// "{folder}\{app_name}.lnk" to `target`, carrying `app_id`; made only when
// no file of that name exists, which is left as it is.
Result<void> ensure_start_menu_shortcut(const std::wstring& folder, const std::wstring& target,
                                        const std::string& app_id, const std::string& app_name);

}  // namespace casement::plugins::notification
