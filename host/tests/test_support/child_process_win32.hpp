#pragma once

// A child process on Windows with pipes to its standard input and output, for
// tests that run real executables. Its standard error is this process's.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "casement/platform/win32/unique_handle.hpp"
#include "plugins/process/windows_command_line.hpp"

namespace test_support {

class Win32ChildProcess {
 public:
  struct Options {
    std::vector<std::wstring> argv;  // argv[0] is the program to run
    std::wstring cwd;                // empty: this process's
  };

  explicit Win32ChildProcess(const Options& options) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    casement::win32::UniqueHandle in_read, out_write;
    if (!CreatePipe(in_read.put(), stdin_.put(), &inherit, 0) || !CreatePipe(stdout_.put(), out_write.put(), &inherit, 0))
      return;
    // Only the child's ends are inherited.
    SetHandleInformation(stdin_.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(stdout_.get(), HANDLE_FLAG_INHERIT, 0);

    std::wstring command_line;
    for (const auto& a : options.argv) command_line += (command_line.empty() ? L"" : L" ") + casement::plugins::process::quote_argument(a);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_read.get();
    si.hStdOutput = out_write.get();
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(options.argv.at(0).c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        options.cwd.empty() ? nullptr : options.cwd.c_str(), &si, &pi))
      return;
    process_.reset(pi.hProcess);
    CloseHandle(pi.hThread);
    pid_ = pi.dwProcessId;
  }

  Win32ChildProcess(const Win32ChildProcess&) = delete;
  Win32ChildProcess& operator=(const Win32ChildProcess&) = delete;

  ~Win32ChildProcess() {
    close_stdin();
    if (process_ && !status_) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), INFINITE);
    }
  }

  bool started() const { return static_cast<bool>(process_); }
  DWORD pid() const { return pid_; }

  void close_stdin() { stdin_.reset(); }

  // The next line of standard output (without its end), or nothing at its
  // end or after `timeout_ms`.
  std::optional<std::string> read_line(int timeout_ms = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      DWORD available = 0;
      if (!PeekNamedPipe(stdout_.get(), nullptr, 0, nullptr, &available, nullptr)) return std::nullopt;  // ended
      if (available == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      char chunk[4096];
      DWORD got = 0;
      if (!ReadFile(stdout_.get(), chunk, std::min<DWORD>(available, sizeof chunk), &got, nullptr) || got == 0)
        return std::nullopt;
      buffer_.append(chunk, got);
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

  // The exit code, or -1 when it has not ended within `timeout_ms` (it is
  // ended then).
  int wait(DWORD timeout_ms = 30000) {
    if (status_) return *status_;
    if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), INFINITE);
      status_ = -1;
      return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    status_ = static_cast<int>(code);
    return *status_;
  }

 private:
  casement::win32::UniqueHandle process_, stdin_, stdout_;
  DWORD pid_ = 0;
  std::string buffer_;
  std::optional<int> status_;
};

}  // namespace test_support
