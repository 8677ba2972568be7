// The Linux hand-over: private folder, lock, socket, and the claim that joins
// them. Real sockets and locks, in temporary folders.

#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <thread>

#include "plugins/single_instance/transport.hpp"
#include "plugins/single_instance/transport_posix.hpp"
#include "test_support/inbox.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace casement::plugins::single_instance;
using namespace casement::plugins::single_instance::posix_transport;
using test_support::Inbox;

namespace {

constexpr uid_t kNobody = 65534;

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
  return st.st_mode;
}

class UnixTransport : public ::testing::Test {
 protected:
  test_support::TempDir tmp;
  fs::path socket_path() const { return tmp.path() / "app-sic"; }
  Inbox inbox;
};

// A peer that speaks for itself, a piece at a time: `fd` is made first, and
// connected on connect().
struct RawPeer {
  UniqueFd fd{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};

  bool connect(const fs::path& path) const {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  bool send(std::string_view part) const {
    return ::send(fd.get(), part.data(), part.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(part.size());
  }
  // Ends the message and waits for the receipt.
  bool finish() const {
    if (shutdown(fd.get(), SHUT_WR) != 0) return false;
    pollfd p{fd.get(), POLLIN, 0};
    char receipt = 0;
    return poll(&p, 1, 10000) == 1 && read(fd.get(), &receipt, 1) == 1 && receipt == '\x06';
  }
};

}  // namespace

TEST_F(UnixTransport, PrivateFolderIsMadeClosedToOthers) {
  auto folder = tmp.path() / "private";
  ASSERT_TRUE(ensure_private_folder(folder));
  EXPECT_EQ(mode_of(folder) & 0777, 0700u);
  EXPECT_TRUE(ensure_private_folder(folder)) << "an existing folder of the user's is taken as it is";
}

TEST_F(UnixTransport, PrivateFolderThatCannotBeTrustedIsRefused) {
  fs::create_directory(tmp.path() / "open");
  fs::permissions(tmp.path() / "open", fs::perms(0755));
  fs::create_directory(tmp.path() / "good", tmp.path());
  fs::permissions(tmp.path() / "good", fs::perms(0700));
  fs::create_directory_symlink(tmp.path() / "good", tmp.path() / "link");
  std::ofstream(tmp.path() / "file") << "x";
  struct Case {
    const char* name;
    const char* why;
  };
  for (Case c : {Case{"open", "open to other users"}, Case{"link", "is not a folder"}, Case{"file", "is not a folder"}}) {
    auto ok = ensure_private_folder(tmp.path() / c.name);
    ASSERT_FALSE(ok) << c.name;
    EXPECT_NE(ok.error().message.find(c.why), std::string::npos) << ok.error().message;
  }
  if (getuid() == 0) {
    fs::create_directory(tmp.path() / "theirs");
    fs::permissions(tmp.path() / "theirs", fs::perms(0700));
    ASSERT_EQ(chown((tmp.path() / "theirs").c_str(), kNobody, kNobody), 0);
    auto ok = ensure_private_folder(tmp.path() / "theirs");
    ASSERT_FALSE(ok);
    EXPECT_NE(ok.error().message.find("belongs to another user"), std::string::npos);
  }
}

TEST_F(UnixTransport, LockIsHeldUntilItsDescriptorCloses) {
  auto path = tmp.path() / "app-sim";
  auto first = try_lock(path);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(mode_of(path) & 0777, 0600u);
  auto second = try_lock(path);
  ASSERT_TRUE(second);
  EXPECT_FALSE(*second) << "a second holder while the first holds it";
  first->reset();
  auto third = try_lock(path);
  ASSERT_TRUE(third && *third) << "released with its descriptor, the file left in place";
}

TEST_F(UnixTransport, OneMessagePerConnectionEachConfirmed) {
  auto listener = Listener::open(socket_path(), inbox.sink(), getuid());
  ASSERT_TRUE(listener) << listener.error().message;
  EXPECT_TRUE(S_ISSOCK(mode_of(socket_path())));
  EXPECT_EQ(mode_of(socket_path()) & 0777, 0600u);

  const std::vector<std::string> sent{"/w|/opt/tessle|a", std::string(1 << 20, 'x'), std::string("a\0b", 3)};
  for (const auto& m : sent) EXPECT_EQ(send_message(socket_path(), m, getuid()), Sent::Delivered);
  EXPECT_EQ(inbox.taken(), sent);

  listener->reset();
  EXPECT_FALSE(fs::exists(socket_path())) << "the listener removes its socket when it goes";
  EXPECT_EQ(send_message(socket_path(), "late", getuid()), Sent::NoAnswer);
}

TEST_F(UnixTransport, AStuckPeerDoesNotHoldTheOthers) {
  auto listener = Listener::open(socket_path(), inbox.sink(), getuid());
  ASSERT_TRUE(listener) << listener.error().message;
  RawPeer silent, slow;
  ASSERT_TRUE(silent.connect(socket_path()));
  ASSERT_TRUE(slow.connect(socket_path()));
  ASSERT_TRUE(slow.send("hel"));

  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(send_message(socket_path(), "next", getuid()), Sent::Delivered);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2)) << "a peer is waited for up to 5 s";
  // The slow one keeps what it sent so far.
  ASSERT_TRUE(slow.send("lo"));
  EXPECT_TRUE(slow.finish());
  EXPECT_EQ(inbox.taken(), (std::vector<std::string>{"next", "hello"}));
}

TEST_F(UnixTransport, AConnectionThatEndsWithoutAByteIsNoHandOver) {
  auto listener = Listener::open(socket_path(), inbox.sink(), getuid());
  ASSERT_TRUE(listener) << listener.error().message;
  {
    RawPeer empty;
    ASSERT_TRUE(empty.connect(socket_path()));
    EXPECT_FALSE(empty.finish()) << "nothing to confirm";
  }
  // An empty message cannot be told from a sender that went away.
  EXPECT_EQ(send_message(socket_path(), "", getuid()), Sent::NoAnswer);
  EXPECT_EQ(send_message(socket_path(), "next", getuid()), Sent::Delivered);
  EXPECT_EQ(inbox.taken(), std::vector<std::string>{"next"});
}

namespace {

// A listener that runs out of descriptors with a peer waiting: its CPU time
// while every accept fails, then whether the peer is heard once there are
// descriptors again. 0 when all is well.
int serve_without_descriptors(const fs::path& path) {
  Inbox inbox;
  auto listener = Listener::open(path, inbox.sink(), getuid());
  if (!listener) return 10;
  RawPeer peer;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
  setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<UniqueFd> filler;
  for (int fd; (fd = dup(0)) >= 0;) filler.emplace_back(fd);
  // Pending from now on, while every accept fails with EMFILE.
  if (!peer.connect(path)) return 11;
  timespec before{};
  timespec after{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
  const long cpu_ms = (after.tv_sec - before.tv_sec) * 1000 + (after.tv_nsec - before.tv_nsec) / 1000000;
  std::fprintf(stderr, "CPU time over one second: %ld ms\n", cpu_ms);
  if (cpu_ms > 250) return 12;
  filler.clear();
  if (!peer.send("m") || !peer.finish()) return 13;
  listener->reset();
  return inbox.taken() == std::vector<std::string>{"m"} ? 0 : 14;
}

}  // namespace

TEST_F(UnixTransport, AcceptFailuresDoNotSpinAndPassWhenDescriptorsAreBack) {
  // In a child: it runs out of descriptors on purpose.
  EXPECT_EXIT(_exit(serve_without_descriptors(socket_path())), ::testing::ExitedWithCode(0), "");
}

TEST_F(UnixTransport, LeftoverSocketOfACrashedInstanceIsReplaced) {
  {  // A socket file whose process is gone: it refuses every connection.
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, socket_path().c_str());
    ASSERT_EQ(bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ASSERT_TRUE(fs::exists(socket_path()));
  EXPECT_EQ(send_message(socket_path(), "m", getuid()), Sent::NoAnswer);
  auto listener = Listener::open(socket_path(), inbox.sink(), getuid());
  ASSERT_TRUE(listener) << listener.error().message;
  EXPECT_EQ(send_message(socket_path(), "m", getuid()), Sent::Delivered);
}

TEST_F(UnixTransport, BothEndsCheckThePeersUser) {
  // The listener hears only its own user: here it takes itself for another.
  {
    auto listener = Listener::open(socket_path(), inbox.sink(), getuid() + 1);
    ASSERT_TRUE(listener);
    EXPECT_EQ(send_message(socket_path(), "m", getuid()), Sent::NoAnswer);
  }
  // The sender gives its arguments only to a listener of its own user.
  {
    auto listener = Listener::open(socket_path(), inbox.sink(), getuid());
    ASSERT_TRUE(listener);
    EXPECT_EQ(send_message(socket_path(), "m", getuid() + 1), Sent::NoAnswer);
  }
  EXPECT_TRUE(inbox.taken().empty());
}

TEST_F(UnixTransport, AProcessOfAnotherUserIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  auto listener = Listener::open(socket_path(), inbox.sink(), getuid());
  ASSERT_TRUE(listener);
  // Open the way so that only the credential check stands between them.
  fs::permissions(tmp.path(), fs::perms(0711));
  fs::permissions(socket_path(), fs::perms(0666));

  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_path().c_str());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {  // system calls only from here on
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0)
      _exit(10);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(11);
    const char m[] = "/w|/opt/tessle|corvantel-tessle-prod://auth";
    // The listener may have closed it already: a failed send is a refusal too.
    (void)send(fd, m, sizeof m - 1, MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    char receipt;
    _exit(read(fd, &receipt, 1) == 1 ? 1 : 0);  // 0: closed without a receipt
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(inbox.taken().empty());
}

class Claiming : public UnixTransport {
 protected:
  fs::path run() const { return tmp.path() / "run"; }
  void SetUp() override {
    fs::create_directory(run());
    fs::permissions(run(), fs::perms(0700));
  }
  test_support::ScopedEnv runtime_dir{"XDG_RUNTIME_DIR", (tmp.path() / "run").string()};
};

TEST_F(Claiming, FirstThenHandOverThenFirstAgain) {
  auto first = claim("com.example.app", "unused", inbox.sink());
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(first->outcome, Claim::Outcome::First);
  EXPECT_TRUE(fs::exists(run() / "com.example.app-sim"));
  EXPECT_TRUE(S_ISSOCK(mode_of(run() / "com.example.app-sic")));

  auto second = claim("com.example.app", "/w|/opt/app|x", [](std::string) { FAIL() << "not the first"; });
  ASSERT_TRUE(second);
  EXPECT_EQ(second->outcome, Claim::Outcome::HandedOver);
  EXPECT_FALSE(second->endpoint);
  EXPECT_EQ(inbox.taken(), std::vector<std::string>{"/w|/opt/app|x"});

  first->endpoint.reset();
  EXPECT_FALSE(fs::exists(run() / "com.example.app-sic"));
  auto next = claim("com.example.app", "", inbox.sink());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->outcome, Claim::Outcome::First);
}

TEST_F(Claiming, LockHeldWithoutEndpointYetRunsOnItsOwn) {
  auto held = try_lock(run() / "com.example.app-sim");  // a first instance still starting
  ASSERT_TRUE(held && *held);
  auto claimed = claim("com.example.app", "m", inbox.sink());
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->outcome, Claim::Outcome::OnItsOwn);
  EXPECT_FALSE(fs::exists(run() / "com.example.app-sic"));
}

TEST_F(Claiming, WithoutARuntimeFolderAPrivateOneServes) {
  test_support::ScopedEnv temp("TMPDIR", tmp.path().string());
  const fs::path private_folder = tmp.path() / ("casement-" + std::to_string(getuid()));
  for (std::optional<std::string> runtime : {std::optional<std::string>(), std::optional((tmp.path() / "gone").string())}) {
    test_support::ScopedEnv env("XDG_RUNTIME_DIR", runtime);
    auto claimed = claim("com.example.app", "", inbox.sink());
    ASSERT_TRUE(claimed) << claimed.error().message;
    EXPECT_EQ(claimed->outcome, Claim::Outcome::First);
    EXPECT_EQ(mode_of(private_folder) & 0777, 0700u);
    EXPECT_TRUE(S_ISSOCK(mode_of(private_folder / "com.example.app-sic")));
  }
  // One that others may enter is not used.
  fs::permissions(private_folder, fs::perms(0755));
  test_support::ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_FALSE(claim("com.example.app", "", inbox.sink()));
}
