#include <windows.h>

#include <string>

#include "casement/platform/win32/wide.hpp"
#include "plugins/os/os_facts.hpp"

namespace casement::plugins::os {

namespace {

std::string native_arch() {
  SYSTEM_INFO info{};
  // The machine's own, not the one this process is emulated as.
  GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return "x86_64";
    case PROCESSOR_ARCHITECTURE_INTEL: return "x86";
    case PROCESSOR_ARCHITECTURE_ARM64: return "aarch64";
    case PROCESSOR_ARCHITECTURE_ARM: return "arm";
    default: return "unknown";
  }
}

// From ntdll: GetVersionEx answers what the program's manifest claims to
// support rather than the system's own version.
std::string system_version() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return {};
  auto get_version = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (!get_version) return {};
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (get_version(&info) != 0) return {};
  return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
         std::to_string(info.dwBuildNumber);
}

}  // namespace

OsFacts system_facts() {
  OsFacts facts{.arch = native_arch(),
                .exe_extension = "exe",
                .family = "windows",
                .os_type = "windows",
                .platform = "windows",
                .version = system_version(),
                .locale = std::nullopt};
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) facts.locale = bcp47_from_windows(win32::from_wide(name));
  return facts;
}

}  // namespace casement::plugins::os
