#include "runtime/common/upload_parts.hpp"

#include "runtime/common/ipc_channel.hpp"

namespace casement::detail {

Result<void> UploadParts::add(std::string_view id, std::string_view origin, const Bytes& piece) {
  auto it = uploads_.find(id);
  if (it == uploads_.end()) {
    it = uploads_.emplace(std::string(id), Upload{std::string(origin), {}}).first;
  } else if (it->second.origin != origin) {
    return fail(ErrorCode::NotAllowed, channel::bad_upload_text(id));
  }
  Bytes& body = it->second.body;
  if (piece.size() > channel::kMaxBodyBytes - body.size()) {
    uploads_.erase(it);
    return fail(ErrorCode::InvalidArgs, channel::body_too_large_text());
  }
  body.insert(body.end(), piece.begin(), piece.end());
  return {};
}

Result<Bytes> UploadParts::take(std::string_view id, std::string_view origin) {
  auto it = uploads_.find(id);
  if (it == uploads_.end() || it->second.origin != origin)
    return fail(ErrorCode::InvalidArgs, channel::bad_upload_text(id));
  Bytes body = std::move(it->second.body);
  uploads_.erase(it);
  return body;
}

std::optional<std::string> upload_of(const std::optional<std::string>& query) {
  constexpr std::string_view kKey = "upload=";
  if (!query || !query->starts_with(kKey)) return std::nullopt;
  return query->substr(kKey.size());
}

}  // namespace casement::detail
