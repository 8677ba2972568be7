#include <exception>
#include <mutex>
#include <vector>

#include "casement/log.hpp"
#include "platform/win32/system_error.hpp"
#include "plugins/single_instance/transport_win32.hpp"

namespace casement::plugins::single_instance::win32_transport {

namespace {

// Both sides are the same program on the same desktop, so only a hung or
// foreign receiver takes this long.
constexpr UINT kPeerTimeoutMs = 5000;
// Asks the window to destroy itself on its own thread, once its receiver is
// gone (DestroyWindow works only there).
constexpr UINT kCloseMessage = WM_APP;

HINSTANCE module() { return GetModuleHandleW(nullptr); }

}  // namespace

struct Receiver::State {
  std::mutex mutex;
  MessageSink sink;  // empty once the receiver is gone

  MessageSink current() {
    std::lock_guard lock(mutex);
    return sink;
  }
  bool closed() {
    std::lock_guard lock(mutex);
    return !sink;
  }

  // Exactly the bytes that were copied; true when the sink took them.
  bool take(const COPYDATASTRUCT& data) {
    if (data.dwData != kDataKind || data.cbData == 0 || !data.lpData) return false;
    // A copy, called unlocked: the hand-over may drop the last handle of the
    // app, and with it this receiver.
    MessageSink to = current();
    if (!to) return false;
    try {
      to(std::string(static_cast<const char*>(data.lpData), data.cbData));
      return true;
    } catch (const std::exception& e) {
      log::error(kLogTarget, std::string("single instance: a hand-over could not be delivered: ") + e.what());
    } catch (...) {
      log::error(kLogTarget, "single instance: a hand-over could not be delivered");
    }
    return false;
  }

  // The window holds a reference to the state in its user data, until it is
  // destroyed.
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* held = reinterpret_cast<std::shared_ptr<State>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
      case WM_COPYDATA: {
        if (!held) return FALSE;
        std::shared_ptr<State> state = *held;  // outlives a DestroyWindow from within the sink
        return state->take(*reinterpret_cast<const COPYDATASTRUCT*>(lparam)) ? TRUE : FALSE;
      }
      case kCloseMessage:
        if (held && (*held)->closed()) DestroyWindow(window);
        return 0;
      case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete held;
        break;
      default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }
};

Result<std::unique_ptr<Receiver>> Receiver::open(std::wstring window_class, std::wstring title, MessageSink sink) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &State::procedure;
  wc.hInstance = module();
  wc.lpszClassName = window_class.c_str();
  // A class already there was registered, with this same procedure, by an
  // earlier receiver of this process whose window had not gone yet.
  if (!RegisterClassExW(&wc)) {
    const DWORD error = GetLastError();
    if (error != ERROR_CLASS_ALREADY_EXISTS)
      return fail("cannot register the window class " + win32::from_wide(window_class) + ": " +
                  win32::system_error_text(error));
  }
  HWND window = CreateWindowExW(0, window_class.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, module(), nullptr);
  if (!window) {
    const DWORD error = GetLastError();
    UnregisterClassW(window_class.c_str(), module());
    return fail("cannot create the hand-over window: " + win32::system_error_text(error));
  }
  std::unique_ptr<Receiver> receiver(new Receiver());
  receiver->state_ = std::make_shared<State>();
  receiver->state_->sink = std::move(sink);
  // No message of another thread or process reaches the window before its
  // thread dispatches again, so the state is in place for the first one.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::shared_ptr<State>(receiver->state_)));
  receiver->window_ = window;
  receiver->thread_ = GetCurrentThreadId();
  receiver->class_ = std::move(window_class);
  return receiver;
}

Receiver::~Receiver() {
  MessageSink sink;
  {
    std::lock_guard lock(state_->mutex);
    sink = std::move(state_->sink);
    state_->sink = nullptr;
  }
  if (GetCurrentThreadId() != thread_) {
    PostMessageW(window_, kCloseMessage, 0, 0);
    return;
  }
  DestroyWindow(window_);
  UnregisterClassW(class_.c_str(), module());
}

namespace {

// The user of a process's token, as the bytes of its TOKEN_USER.
std::vector<BYTE> token_user(HANDLE process) {
  UniqueHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, token.put())) return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) return {};
  return user;
}

// The arguments may carry a sign-in answer: they go to this user's own
// instance only.
bool of_this_user(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == 0) return false;
  if (pid == GetCurrentProcessId()) return true;
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  const auto theirs = token_user(process.get());
  const auto mine = token_user(GetCurrentProcess());
  if (theirs.empty() || mine.empty()) return false;
  return EqualSid(reinterpret_cast<const TOKEN_USER*>(theirs.data())->User.Sid,
                  reinterpret_cast<const TOKEN_USER*>(mine.data())->User.Sid);
}

}  // namespace

Sent send_message(const std::wstring& window_class, const std::wstring& title, std::string_view message) {
  if (message.size() > MAXDWORD) return Sent::NoAnswer;
  COPYDATASTRUCT data{};
  data.dwData = kDataKind;
  data.cbData = static_cast<DWORD>(message.size());
  data.lpData = const_cast<char*>(message.data());
  // Each window that matches: one whose receiver went on another thread
  // stays (and refuses) until its own thread dispatches again.
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, window_class.c_str(), title.c_str()));) {
    if (!of_this_user(window)) continue;
    DWORD_PTR answer = FALSE;
    if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kPeerTimeoutMs,
                            &answer) &&
        answer == TRUE)
      return Sent::Delivered;
  }
  return Sent::NoAnswer;
}

}  // namespace casement::plugins::single_instance::win32_transport
