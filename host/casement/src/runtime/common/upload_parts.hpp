#pragma once

// The pieces of large call bodies, for an engine that drops request bodies
// past a size: the bridge sends such a body as numbered pieces of one upload,
// then the call itself with the upload's id and no body, and the call gets
// the pieces joined. An upload belongs to the origin that sent its pieces; a
// frame of another origin can neither add to it nor take it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/ipc.hpp"

namespace casement::detail {

class UploadParts {
 public:
  // Appends a piece; refused once the joined body would pass the channel's
  // body limit (the upload is dropped then) or when another origin began it.
  Result<void> add(std::string_view id, std::string_view origin, const Bytes& piece);
  // The joined body, once; refused for an unknown id or another origin.
  Result<Bytes> take(std::string_view id, std::string_view origin);
  // A new document: its uploads start afresh.
  void reset() { uploads_.clear(); }
  std::size_t waiting() const { return uploads_.size(); }

 private:
  struct Upload {
    std::string origin;
    Bytes body;
  };
  std::map<std::string, Upload, std::less<>> uploads_;
};

// The upload a call names in its query ("upload=7"), if any.
std::optional<std::string> upload_of(const std::optional<std::string>& query);

}  // namespace casement::detail
