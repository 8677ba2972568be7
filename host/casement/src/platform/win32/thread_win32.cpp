#include <windows.h>

#include <memory>

#include "casement/platform/win32/wide.hpp"
#include "casement/thread.hpp"
#include "platform/win32/system_error.hpp"

namespace casement {

namespace {

struct ThreadBody {
  std::string name;
  std::function<void()> body;
};

DWORD WINAPI trampoline(void* arg) {
  std::unique_ptr<ThreadBody> t(static_cast<ThreadBody*>(arg));
  if (!t->name.empty()) set_current_thread_name(t->name);
  t->body();
  return 0;
}

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using UniqueThread = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

Result<UniqueThread> start(std::size_t stack_size, std::string name, std::function<void()> body) {
  auto t = std::make_unique<ThreadBody>(std::move(name), std::move(body));
  // The size is what the thread may grow to (its reservation), as on POSIX,
  // not what is committed up front.
  const DWORD flags = stack_size != 0 ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0;
  HANDLE thread = CreateThread(nullptr, stack_size, trampoline, t.get(), flags, nullptr);
  if (!thread) return fail(win32::system_error_text());
  t.release();  // the thread owns it now
  return UniqueThread(thread);
}

// SetThreadDescription exists from Windows 10 1607 on: looked up at run
// time so that the program still starts where it is absent.
using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);

SetThreadDescriptionFn set_thread_description() {
  static const SetThreadDescriptionFn fn = [] {
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    FARPROC proc = kernel32 ? GetProcAddress(kernel32, "SetThreadDescription") : nullptr;
    // Through the generic function type, which GCC lets any pointer become.
    return reinterpret_cast<SetThreadDescriptionFn>(reinterpret_cast<void (*)()>(proc));
  }();
  return fn;
}

}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_size, const std::string& name, std::function<void()> body) {
  auto thread = start(stack_size, name, std::move(body));
  if (!thread) return std::unexpected(thread.error());
  WaitForSingleObject(thread->get(), INFINITE);
  return {};
}

Result<void> spawn_detached(std::function<void()> body) {
  auto thread = start(0, {}, std::move(body));
  if (!thread) return std::unexpected(thread.error());
  return {};  // closing the handle detaches it
}

void set_current_thread_name(const std::string& name) {
  if (auto fn = set_thread_description()) fn(GetCurrentThread(), win32::to_wide(name).c_str());
}

}  // namespace casement
