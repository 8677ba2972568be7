// The Windows hand-over in one process: the mutex, the hidden window, the
// data-copy message and the claim that joins them. The window belongs to the
// test's thread, which pumps its messages while another thread sends.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "casement/platform/win32/wide.hpp"
#include "plugins/single_instance/transport.hpp"
#include "plugins/single_instance/transport_win32.hpp"
#include "test_support/inbox.hpp"

using namespace casement::plugins::single_instance;
using namespace casement::plugins::single_instance::win32_transport;
using test_support::Inbox;

namespace {

// Runs `work` on another thread while this one dispatches its messages, as a
// main loop would, until the work is done. Without `posted`, only what is
// sent is dispatched: posted messages wait.
void pump_while(const std::function<void()>& work, bool posted = true) {
  UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread worker([&] {
    work();
    SetEvent(done.get());
  });
  HANDLE wait = done.get();
  while (MsgWaitForMultipleObjects(1, &wait, FALSE, INFINITE, posted ? QS_ALLINPUT : QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG msg;
    if (!posted)
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // dispatches what was sent
    else
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  worker.join();
}

// Dispatches what is waiting for this thread, posted messages included.
void pump_pending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Sends a data-copy message as any program could; the window's answer, or -1
// when the send itself failed.
LRESULT send_raw(HWND window, ULONG_PTR kind, const void* data, DWORD size) {
  COPYDATASTRUCT cds{kind, size, const_cast<void*>(data)};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG, 5000, &answer))
    return -1;
  return static_cast<LRESULT>(answer);
}

// Names of this process's own: test processes may run side by side.
std::wstring unique(const std::wstring& base) { return base + L"-" + std::to_wstring(GetCurrentProcessId()); }

class Win32Transport : public ::testing::Test {
 protected:
  const std::wstring window_class = unique(L"test-sic");
  const std::wstring title = unique(L"test-siw");
  Inbox inbox;
};

}  // namespace

TEST_F(Win32Transport, MutexIsOwnedByItsMakerUntilItsHandleCloses) {
  const std::wstring name = unique(L"test-sim");
  auto first = try_lock(name);
  ASSERT_TRUE(first && *first) << (first ? "" : first.error().message);
  std::thread([&] {
    UniqueHandle opened(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()));
    ASSERT_TRUE(opened);
    EXPECT_EQ(WaitForSingleObject(opened.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "owned by its maker";
  }).join();
  auto second = try_lock(name);
  ASSERT_TRUE(second);
  EXPECT_FALSE(*second) << "existing already, it is no lock of the second";
  first->reset();
  auto third = try_lock(name);
  ASSERT_TRUE(third && *third) << "it goes with the last handle";
}

TEST_F(Win32Transport, WindowIsHiddenTopLevelAndOfThisThread) {
  auto receiver = Receiver::open(window_class, title, inbox.sink());
  ASSERT_TRUE(receiver) << receiver.error().message;
  HWND window = (*receiver)->window();
  EXPECT_EQ(FindWindowW(window_class.c_str(), title.c_str()), window);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow()) << "top-level, not message-only";
  EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());

  receiver->reset();
  EXPECT_FALSE(IsWindow(window));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), window_class.c_str(), &wc)) << "its class goes with it";
}

TEST_F(Win32Transport, TakesExactlyTheCopiedBytesOfItsKind) {
  auto receiver = Receiver::open(window_class, title, inbox.sink());
  ASSERT_TRUE(receiver) << receiver.error().message;
  HWND window = (*receiver)->window();
  const std::vector<std::string> sent{"C:\\w|C:\\Tessle\\tessle.exe|a|b", "C:\\h\xC3\xA9|\xE4\xB8\xAD",
                                      std::string("a\0b", 3), std::string(1 << 20, 'x')};
  const char buffer[] = "abcdef";
  struct Raw {
    ULONG_PTR kind;
    const void* data;
    DWORD size;
    LRESULT answer;
  };
  const Raw raws[] = {
      {kDataKind, buffer, 3, TRUE},       // the bytes after cbData are not read
      {kDataKind + 1, buffer, 3, FALSE},  // another kind of data
      {kDataKind, nullptr, 0, FALSE},  // an empty hand-over is no launch
  };
  std::vector<Sent> results;
  std::vector<LRESULT> answers;
  pump_while([&] {
    for (const auto& m : sent) results.push_back(send_message(window_class, title, m));
    for (const auto& r : raws) answers.push_back(send_raw(window, r.kind, r.data, r.size));
  });
  EXPECT_EQ(results, std::vector<Sent>(sent.size(), Sent::Delivered));
  for (std::size_t i = 0; i < std::size(raws); ++i) EXPECT_EQ(answers[i], raws[i].answer) << "raw case " << i;
  auto expected = sent;
  expected.push_back("abc");
  EXPECT_EQ(inbox.taken(), expected);
}

TEST_F(Win32Transport, NoWindowOrAFailingSinkIsNoHandOver) {
  EXPECT_EQ(send_message(window_class, title, "m"), Sent::NoAnswer);
  int calls = 0;
  auto receiver = Receiver::open(window_class, title, [&](std::string m) {
    if (++calls == 1) throw std::runtime_error("full");
    inbox.sink()(std::move(m));
  });
  ASSERT_TRUE(receiver);
  std::vector<Sent> results;
  pump_while([&] {
    results.push_back(send_message(window_class, title, "first"));
    results.push_back(send_message(window_class, title, "second"));
  });
  EXPECT_EQ(results, (std::vector<Sent>{Sent::NoAnswer, Sent::Delivered}));
  EXPECT_EQ(inbox.taken(), std::vector<std::string>{"second"});
}

TEST_F(Win32Transport, GoneOnAnotherThreadItTakesNothingAndItsWindowFollows) {
  auto receiver = Receiver::open(window_class, title, inbox.sink());
  ASSERT_TRUE(receiver);
  HWND stale = (*receiver)->window();
  std::thread([&] { receiver->reset(); }).join();
  ASSERT_TRUE(IsWindow(stale)) << "only its own thread can destroy it";

  // A new receiver while the old window is still there: hand-overs find
  // their way past it.
  Inbox next;
  auto successor = Receiver::open(window_class, title, next.sink());
  ASSERT_TRUE(successor) << successor.error().message;
  // The old window first in the search order.
  SetWindowPos(stale, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  LRESULT stale_answer = -1;
  Sent result = Sent::NoAnswer;
  pump_while(
      [&] {
        stale_answer = send_raw(stale, kDataKind, "m", 1);
        result = send_message(window_class, title, "C:\\w|C:\\app.exe");
      },
      false);
  pump_pending();
  EXPECT_EQ(stale_answer, FALSE);
  EXPECT_EQ(result, Sent::Delivered);
  EXPECT_TRUE(inbox.taken().empty());
  EXPECT_EQ(next.taken(), std::vector<std::string>{"C:\\w|C:\\app.exe"});
  EXPECT_FALSE(IsWindow(stale)) << "destroyed once its thread dispatched";
  EXPECT_EQ(FindWindowW(window_class.c_str(), title.c_str()), (*successor)->window());
}

namespace {

class Win32Claiming : public ::testing::Test {
 protected:
  const std::string identifier = "com.example.app-" + std::to_string(GetCurrentProcessId());
  const std::wstring window_class = unique(L"com.example.app") + L"-sic";
  const std::wstring title = unique(L"com.example.app") + L"-siw";
  Inbox inbox;
};

}  // namespace

TEST_F(Win32Claiming, FirstThenHandOverThenFirstAgain) {
  auto first = claim(identifier, "unused", inbox.sink());
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(first->outcome, Claim::Outcome::First);
  HWND window = FindWindowW(window_class.c_str(), title.c_str());
  ASSERT_TRUE(window);

  // A later launch on this same thread: the window's procedure runs at once.
  auto second = claim(identifier, "C:\\w|C:\\app.exe|x", [](std::string) { FAIL() << "not the first"; });
  ASSERT_TRUE(second);
  EXPECT_EQ(second->outcome, Claim::Outcome::HandedOver);
  EXPECT_FALSE(second->endpoint);
  EXPECT_EQ(inbox.taken(), std::vector<std::string>{"C:\\w|C:\\app.exe|x"});

  first->endpoint.reset();
  EXPECT_FALSE(IsWindow(window));
  auto next = claim(identifier, "", inbox.sink());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->outcome, Claim::Outcome::First);
}

TEST_F(Win32Claiming, LockHeldWithoutWindowYetRunsOnItsOwn) {
  auto held = try_lock(casement::win32::to_wide(identifier) + L"-sim");  // a first instance still starting
  ASSERT_TRUE(held && *held);
  auto claimed = claim(identifier, "m", inbox.sink());
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->outcome, Claim::Outcome::OnItsOwn);
  EXPECT_FALSE(claimed->endpoint);
  EXPECT_FALSE(FindWindowW(window_class.c_str(), title.c_str())) << "no window of its own";
}

TEST_F(Win32Claiming, AHandOverThatEndsTheFirstInstanceLeavesNoWindow) {
  // The hand-over drops the app's last handle, and with it the endpoint,
  // from within the window's own procedure.
  Claim first{};
  auto claimed = claim(identifier, "", [&](std::string m) {
    inbox.sink()(std::move(m));
    first.endpoint.reset();
  });
  ASSERT_TRUE(claimed);
  first = std::move(*claimed);
  auto second = claim(identifier, "C:\\w|C:\\app.exe", {});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->outcome, Claim::Outcome::HandedOver);
  EXPECT_EQ(inbox.taken(), std::vector<std::string>{"C:\\w|C:\\app.exe"});
  EXPECT_FALSE(FindWindowW(window_class.c_str(), title.c_str()));
  auto next = claim(identifier, "", inbox.sink());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->outcome, Claim::Outcome::First);
}
