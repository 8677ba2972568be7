#include <pthread.h>

#include <cstring>
#include <memory>

#include "casement/thread.hpp"

namespace casement {

namespace {

struct ThreadBody {
  std::string name;
  std::function<void()> body;
};

void* trampoline(void* arg) {
  std::unique_ptr<ThreadBody> t(static_cast<ThreadBody*>(arg));
  if (!t->name.empty()) set_current_thread_name(t->name);
  t->body();
  return nullptr;
}

Result<pthread_t> start(std::size_t stack_size, std::string name, std::function<void()> body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stack_size != 0) {
    if (int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) {
      pthread_attr_destroy(&attr);
      return fail(std::strerror(rc));
    }
  }
  auto* t = new ThreadBody{std::move(name), std::move(body)};
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, trampoline, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete t;
    return fail(std::string(std::strerror(rc)) + " (os error " + std::to_string(rc) + ")");
  }
  return thread;
}

}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_size, const std::string& name, std::function<void()> body) {
  auto thread = start(stack_size, name, std::move(body));
  if (!thread) return std::unexpected(thread.error());
  pthread_join(*thread, nullptr);
  return {};
}

Result<void> spawn_detached(std::function<void()> body) {
  auto thread = start(0, {}, std::move(body));
  if (!thread) return std::unexpected(thread.error());
  pthread_detach(*thread);
  return {};
}

void set_current_thread_name(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace casement
