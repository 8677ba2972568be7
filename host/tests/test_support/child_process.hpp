#pragma once

// A child process with pipes to its standard input and output, for tests that
// run the real executables. Standard error goes to a file.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> argv;  // argv[0] is the program to run
    // Changes to this process's environment: a value sets, nullopt removes.
    std::map<std::string, std::optional<std::string>> env;
    std::filesystem::path stderr_file = "/dev/null";
  };

  explicit ChildProcess(const Options& options) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      auto eq = kv.find('=');
      if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (auto& [k, v] : options.env) {
      if (v)
        env[k] = *v;
      else
        env.erase(k);
    }
    std::vector<std::string> env_items;
    for (auto& [k, v] : env) env_items.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (auto& s : env_items) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = options.argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    int err = open(options.stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      if (err >= 0) dup2(err, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (err >= 0) close(err);
    stdin_ = in[1];
    stdout_ = out[0];
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  ~ChildProcess() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      wait(-1);
    }
    close_stdin();
    if (stdout_ >= 0) close(stdout_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Writes all of `text` to the child's standard input.
  bool write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(stdin_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  void close_stdin() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
  }

  void kill_now() {
    if (pid_ > 0 && !status_) kill(pid_, SIGKILL);
  }

  // The next line of standard output (without its end), or nothing at its
  // end or after `timeout_ms`.
  std::optional<std::string> read_line(int timeout_ms = 30000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{stdout_, POLLIN, 0};
      int n = poll(&p, 1, static_cast<int>(left.count()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      char chunk[4096];
      ssize_t got = read(stdout_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // All that is left on standard output, until the child closes it.
  std::string read_rest(int timeout_ms = 30000) {
    std::string all;
    while (auto line = read_line(timeout_ms)) all += *line + "\n";
    all += buffer_;
    buffer_.clear();
    return all;
  }

  // The exit status (128 + signal for a killed child), or -1 when it has not
  // ended within `timeout_ms` (it is killed then).
  int wait(int timeout_ms = 30000) {
    if (status_) return *status_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      int st = 0;
      pid_t r = waitpid(pid_, &st, timeout_ms < 0 ? 0 : WNOHANG);
      if (r == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return *status_;
      }
      if (r < 0) return -1;
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &st, 0);
        status_ = -1;
        return -1;
      }
      usleep(2000);
    }
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

}  // namespace test_support
