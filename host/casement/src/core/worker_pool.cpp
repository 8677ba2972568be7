#include "core/worker_pool.hpp"

#include "core/guard.hpp"

namespace casement::core {

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (threads_.empty()) {
      unsigned n = std::thread::hardware_concurrency();
      n = n < 2 ? 2 : (n > 8 ? 8 : n);
      for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    guarded("a worker task", task);
  }
}

}  // namespace casement::core
