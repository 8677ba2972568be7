// Stand-in until the Windows file notifications are written: `watch` is
// refused as unavailable rather than answered with a watch that never fires.
#include "plugins/fs/watcher.hpp"

namespace casement::plugins::fs::sys {

Result<std::unique_ptr<Watcher>> watch(const std::vector<std::filesystem::path>&, bool, WatchSink) {
  return fail(ErrorCode::Unavailable, "watching files is not available in the Windows build yet");
}

}  // namespace casement::plugins::fs::sys
