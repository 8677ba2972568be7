#pragma once

// Reads the bodies of page calls on a thread of its own (the engine's
// request streams must not be read on the main thread) and hands each body,
// or the reason it was refused, back to the main thread.

#include <objidl.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "casement/error.hpp"
#include "casement/ipc.hpp"
#include "casement/platform/win32/com_ptr.hpp"
#include "runtime/win32/task_window.hpp"

namespace casement::runtime::win32 {

class BodyReader {
 public:
  explicit BodyReader(std::shared_ptr<TaskWindow> tasks);
  ~BodyReader();
  BodyReader(const BodyReader&) = delete;
  BodyReader& operator=(const BodyReader&) = delete;

  // `done` runs on the main thread.
  void read(casement::win32::ComPtr<IStream> stream, std::function<void(Result<Bytes>)> done);

  // The whole stream, or the refusal once it passes the channel's limit
  // (read no further than one chunk beyond it).
  static Result<Bytes> read_all(IStream* stream);

 private:
  struct Job {
    casement::win32::ComPtr<IStream> stream;
    std::function<void(Result<Bytes>)> done;
  };
  void loop();

  std::weak_ptr<TaskWindow> tasks_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace casement::runtime::win32
