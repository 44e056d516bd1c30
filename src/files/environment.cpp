#include "files/environment.h"

#include <cstdlib>

#ifdef _WIN32
#include "common/utf8.h"
#endif

namespace qelvora {

std::optional<std::string> EnvironmentValue(std::string_view name) {
#ifdef _WIN32
  const std::u16string wide_name = FromUtf8Lenient(name);
  const wchar_t* value = _wgetenv(reinterpret_cast<const wchar_t*>(wide_name.c_str()));
  if (value == nullptr) return std::nullopt;
  return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(value)));
#else
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
#endif
}

}  // namespace qelvora
