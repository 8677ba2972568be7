// `watch` through inotify. One thread per watcher waits on the inotify
// descriptor and on a pipe that the destructor writes to end it.

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "platform/posix/unique_fd.hpp"
#include "plugins/fs/fs_texts.hpp"
#include "plugins/fs/watcher.hpp"

namespace casement::plugins::fs::sys {

namespace {

using posix::UniqueFd;
namespace stdfs = std::filesystem;

constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE |
                                IN_DELETE_SELF | IN_MOVED_FROM | IN_MOVE_SELF | IN_DONT_FOLLOW;

const char* kind_of(std::uint32_t mask) {
  if (mask & (IN_CREATE | IN_MOVED_TO)) return "create";
  if (mask & (IN_DELETE | IN_DELETE_SELF)) return "remove";
  if (mask & (IN_MOVED_FROM | IN_MOVE_SELF)) return "rename";
  return "modify";
}

class InotifyWatcher final : public Watcher {
 public:
  InotifyWatcher(UniqueFd inotify, UniqueFd wake_read, UniqueFd wake_write, bool recursive, WatchSink sink)
      : inotify_(std::move(inotify)),
        wake_read_(std::move(wake_read)),
        wake_write_(std::move(wake_write)),
        recursive_(recursive),
        sink_(std::move(sink)) {}

  ~InotifyWatcher() override {
    if (thread_.joinable()) {
      char one = 1;
      (void)!::write(wake_write_.get(), &one, 1);
      thread_.join();
    }
  }

  Result<void> add(const stdfs::path& path) {
    int wd = inotify_add_watch(inotify_.get(), path.c_str(), kMask);
    if (wd < 0) {
      if (errno == ENOENT) return path_error(ErrorCode::NotFound, kNotFoundText, path);
      return path_error(ErrorCode::Failed, std::strerror(errno), path);
    }
    folders_[wd] = path;
    if (recursive_) {
      std::error_code ec;
      if (stdfs::is_directory(stdfs::symlink_status(path, ec)))
        for (auto it = stdfs::recursive_directory_iterator(path, ec); !ec && it != stdfs::recursive_directory_iterator();
             it.increment(ec))
          if (it->is_directory(ec) && !it->is_symlink(ec)) add_quietly(it->path());
    }
    return {};
  }

  void start() { thread_ = std::thread([this] { run(); }); }

 private:
  void add_quietly(const stdfs::path& path) {
    int wd = inotify_add_watch(inotify_.get(), path.c_str(), kMask);
    if (wd >= 0) folders_[wd] = path;
  }

  void run() {
    alignas(inotify_event) char buffer[16 * 1024];
    pollfd fds[2] = {{inotify_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      ssize_t n = ::read(inotify_.get(), buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;
      }
      for (char* at = buffer; at < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        if (event->mask & IN_IGNORED) {
          folders_.erase(event->wd);
          continue;
        }
        auto folder = folders_.find(event->wd);
        if (folder == folders_.end()) continue;
        stdfs::path path = event->len > 0 ? folder->second / event->name : folder->second;
        if (recursive_ && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) add_quietly(path);
        sink_(WatchEvent{kind_of(event->mask), {path}});
      }
    }
  }

  UniqueFd inotify_, wake_read_, wake_write_;
  bool recursive_;
  WatchSink sink_;
  std::map<int, stdfs::path> folders_;  // the watcher's thread only, once started
  std::thread thread_;
};

}  // namespace

Result<std::unique_ptr<Watcher>> watch(const std::vector<stdfs::path>& paths, bool recursive, WatchSink sink) {
  int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (in < 0) return fail(ErrorCode::Unavailable, std::string("file notifications are not available: ") + std::strerror(errno));
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    close(in);
    return fail(std::string("file notifications are not available: ") + std::strerror(errno));
  }
  auto watcher = std::make_unique<InotifyWatcher>(UniqueFd(in), UniqueFd(pipe_fds[0]), UniqueFd(pipe_fds[1]),
                                                  recursive, std::move(sink));
  for (const auto& path : paths)
    if (auto added = watcher->add(path); !added) return std::unexpected(added.error());
  watcher->start();
  return watcher;
}

}  // namespace casement::plugins::fs::sys
