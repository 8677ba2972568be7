#include "runtime/win32/body_reader.hpp"

#include <string>

#include "runtime/common/ipc_channel.hpp"

namespace casement::runtime::win32 {

namespace channel = casement::detail::channel;

BodyReader::BodyReader(std::shared_ptr<TaskWindow> tasks) : tasks_(tasks), thread_([this] { loop(); }) {}

BodyReader::~BodyReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BodyReader::read(casement::win32::ComPtr<IStream> stream, std::function<void(Result<Bytes>)> done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(stream), std::move(done)});
  }
  wake_.notify_one();
}

Result<Bytes> BodyReader::read_all(IStream* stream) {
  Bytes body;
  static thread_local std::uint8_t chunk[64 * 1024];
  for (;;) {
    ULONG n = 0;
    const HRESULT hr = stream->Read(chunk, sizeof chunk, &n);
    if (FAILED(hr)) return fail("the call's body could not be read (HRESULT " + std::to_string(hr) + ")");
    if (n == 0) return body;
    body.insert(body.end(), chunk, chunk + n);
    if (body.size() > channel::kMaxBodyBytes) return fail(channel::body_too_large_text());
  }
}

void BodyReader::loop() {
  // The engine's streams are free-threaded; this thread lives in the
  // multithreaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    auto body = std::make_shared<Result<Bytes>>(read_all(job.stream.get()));
    job.stream.reset();
    if (auto tasks = tasks_.lock())
      tasks->post([done = std::move(job.done), body] { done(std::move(*body)); });
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace casement::runtime::win32
