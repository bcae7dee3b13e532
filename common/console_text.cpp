#include "common/console_text.h"

#include <windows.h>

namespace {

std::optional<std::wstring> to_wide(UINT code_page, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n) != n) {
    return std::nullopt;
  }
  return wide;
}

}  // namespace

std::optional<std::string> console_text(std::string_view ansi) {
  if (ansi.empty()) return std::string();
  std::optional<std::wstring> wide = to_wide(CP_ACP, ansi);
  if (!wide) return std::nullopt;

  // No best fit: an é must not quietly become an e. UTF-8 takes neither the
  // flag nor the default-character question.
  const UINT oem = GetOEMCP();
  const bool utf8 = oem == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used = utf8 ? nullptr : &used_default;
  const int wide_size = static_cast<int>(wide->size());
  int n = WideCharToMultiByte(oem, flags, wide->data(), wide_size, nullptr, 0, nullptr, used);
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(oem, flags, wide->data(), wide_size, out.data(), n, nullptr, used) != n ||
      used_default) {
    return std::nullopt;
  }
  // The text must read back as the same characters.
  std::optional<std::wstring> back = to_wide(oem, out);
  if (!back || *back != *wide) return std::nullopt;
  return out;
}
