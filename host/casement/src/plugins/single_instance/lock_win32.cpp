#include "platform/win32/system_error.hpp"
#include "plugins/single_instance/transport_win32.hpp"

namespace casement::plugins::single_instance::win32_transport {

Result<std::optional<UniqueHandle>> try_lock(const std::wstring& name) {
  UniqueHandle mutex(CreateMutexW(nullptr, TRUE, name.c_str()));
  const DWORD error = GetLastError();
  // Existing already, the mutex is opened, not owned: only its maker holds it.
  if (mutex && error == ERROR_ALREADY_EXISTS) return std::optional<UniqueHandle>();
  if (mutex) return std::optional<UniqueHandle>(std::move(mutex));
  if (error == ERROR_ACCESS_DENIED) return std::optional<UniqueHandle>();
  return fail("cannot create the mutex " + win32::from_wide(name) + ": " + win32::system_error_text(error));
}

}  // namespace casement::plugins::single_instance::win32_transport
