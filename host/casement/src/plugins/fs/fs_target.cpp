#include "plugins/fs/fs_target.hpp"

#include "casement/acl/scope.hpp"
#include "core/path_text.hpp"
#include "plugins/fs/fs_texts.hpp"

namespace casement::plugins::fs {

namespace stdfs = std::filesystem;
namespace pt = detail::path_text;

namespace {

stdfs::path from_utf8(std::string_view text) {
  return stdfs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

}  // namespace

bool within_reach(const TargetRules& rules, const Invoke& call, const PathConsent& consent, const stdfs::path& resolved,
                  PathAccess access) {
  return acl::scope_allows_resolved(call.scopes, resolved, rules.vars, rules.match) ||
         consent.allows(call.window, resolved, access);
}

Result<stdfs::path> checked_target(const TargetRules& rules, const Invoke& call, const PathConsent& consent,
                                   const TargetRequest& request) {
  const auto style = rules.vars.style();
  std::string_view text = request.text;
  if (text.empty()) return invalid_path(kEmptyPathReason);
  if (text.find('\0') != std::string_view::npos) return invalid_path(kNulReason);
  if (text.size() > kMaxPathBytes) return invalid_path(too_long_reason());
  // Refused outright rather than resolved: a page has no need to climb, and
  // a climb is how a path leaves the folder it names.
  for (auto part : pt::components(text, style))
    if (part == "..") return invalid_path(kParentReason);

  stdfs::path candidate;
  if (request.base_dir) {
    if (pt::root_length(text, style) > 0) return invalid_path(kAbsoluteWithBaseReason);
    auto variable = acl::base_directory_variable(*request.base_dir);
    if (!variable) return fail(ErrorCode::InvalidArgs, "unknown base directory `" + *request.base_dir + "`");
    auto base = acl::base_directory(*variable, rules.identifier);
    if (!base) return fail(ErrorCode::Unavailable, base.error().message);
    candidate = *base / from_utf8(text);
  } else {
    if (!pt::is_absolute(text, style)) return invalid_path(kRelativeReason);
    candidate = from_utf8(text);
  }

  // "dir/" names the folder itself; its last name is "dir".
  while (!candidate.has_filename() && candidate.has_relative_path()) candidate = candidate.parent_path();

  auto resolved = acl::resolve_path(candidate);
  if (!resolved) return fail(ErrorCode::InvalidArgs, std::string(kInvalidPathText) + ": " + resolved.error().message);
  if (!within_reach(rules, call, consent, *resolved, request.access))
    return path_error(ErrorCode::NotAllowed, kNotAllowedText, *resolved, kOutOfScopeReason);
  if (request.final_link == FinalLink::Follow) return std::move(*resolved);

  // The link's own place: its folder resolved, its name as it stands.
  auto folder = acl::resolve_path(candidate.parent_path());
  if (!folder) return fail(ErrorCode::InvalidArgs, std::string(kInvalidPathText) + ": " + folder.error().message);
  stdfs::path own = *folder / candidate.filename();
  if (own != *resolved && !within_reach(rules, call, consent, own, request.access))
    return path_error(ErrorCode::NotAllowed, kNotAllowedText, own, kOutOfScopeReason);
  return own;
}

}  // namespace casement::plugins::fs
