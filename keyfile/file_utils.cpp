/*
 * Copy and move share one path: both names are expanded into stack buffers, their slashes
 * converted, a directory target completed, and only then is the system called and a failure turned
 * into text. The order matters, because slashes that come from a variable's value must be
 * converted as well, and the base name is taken from the finished source. Failures before the
 * system call return 1 without a message. The temporary directory is separate from this and lives
 * in one static buffer, so a later call overwrites the text an earlier caller still points to.
 */
#include "keyfile/file_utils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "keyfile/os_layer.h"

namespace keyfile {
namespace {

char temp_dir[TEMP_DIR_SIZE];

constexpr char kFallbackTempDir[] = "c:\\temp\\";

// The value when it names something that exists and fits the buffer with a
// final backslash.
bool take_temp_dir(const char* value) {
  if (value == nullptr || check_access(value, 0) != 0) return false;
  const std::size_t n = std::strlen(value);
  const bool needs_backslash = n == 0 || value[n - 1] != '\\';
  // Counts the NUL and the backslash that get_temp_dir adds later without a check of its own: 250
  // characters without a final backslash need 252 bytes and fit, 251 do not.
  if (n + (needs_backslash ? 1 : 0) + 1 > TEMP_DIR_SIZE) return false;
  std::memcpy(temp_dir, value, n + 1);
  return true;
}

bool ends_name(char c) { return c == '\0' || c == '}' || c == '/' || c == '\\' || c == '.'; }

enum class Call { copy, move };
enum class Report { box, console };

// The copy or move of two prepared paths; 0, or 1 after the report.
int transfer(const char* source, const char* target, Call call, Report report) {
  const unsigned long code =
      call == Call::copy ? os_copy_file(source, target) : os_move_file(source, target);
  if (code == 0) return 0;
  const std::string system_text = os_error_text(code);
  const char* format = call == Call::copy ? "Error %d - %s CopyFile( %s, %s )"
                                          : "Error %d - %s MoveFileEx( %s, %s )";
  // Sized to the text, so that long paths are shown whole.
  const int n = std::snprintf(nullptr, 0, format, static_cast<int>(code), system_text.c_str(),
                              source, target);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // The size passed includes the terminator, which lands on the string's own final NUL; the first
  // call only measured the text.
  std::snprintf(text.data(), text.size() + 1, format, static_cast<int>(code), system_text.c_str(),
                source, target);
  if (report == Report::box) {
    show_error_box(text);
  } else {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
  return 1;
}

// Steps common to copy and move: expand, convert slashes, complete a
// directory target. False when a path is null, empty or does not fit.
bool prepare(const char* source, const char* target, char* src, std::size_t src_size, char* dst,
             std::size_t dst_size) {
  if (source == nullptr || target == nullptr) return false;
  if (expand_env_path(source, src, src_size) == nullptr) return false;
  if (expand_env_path(target, dst, dst_size) == nullptr) return false;
  slashes_to_backslashes(src);
  slashes_to_backslashes(dst);
  // Runs last because it looks for a backslash at the end of the converted target and appends to
  // that same buffer.
  return append_base_name(src, dst, dst_size);
}

int copy_with(const char* source, const char* target, Report report) {
  char src[COPY_SOURCE_SIZE];
  char dst[PATH_SIZE];
  if (!prepare(source, target, src, sizeof src, dst, sizeof dst)) return 1;
  return transfer(src, dst, Call::copy, report);
}

// The move of two prepared paths.
int move_prepared(const char* source, const char* target) {
  if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0') return 1;
  if (check_access(target, 0) == 0) {
    // Onto an existing file: copy over it, then give the source up.
    const int r = transfer(source, target, Call::copy, Report::box);
    // The source is given up only after the copy reported success and the target can be seen to
    // exist, so a failed copy leaves it in place.
    if (r == 0 && check_access(target, 0) == 0) remove_file(source);
    return r;
  }
  return transfer(source, target, Call::move, Report::box);
}

}  // namespace

const char* get_temp_dir() {
  if (!take_temp_dir(std::getenv("TEMP")) && !take_temp_dir(std::getenv("TMP"))) {
    // The fallback is stored even when the directory is missing, so the caller still gets a path
    // and the message is the only sign of trouble.
    std::memcpy(temp_dir, kFallbackTempDir, sizeof kFallbackTempDir);
    if (check_access(kFallbackTempDir, 0) != 0) {
      print_message("Error access temporary directory c:\\temp\\");
    }
  }
  const std::size_t n = std::strlen(temp_dir);
  if (n == 0 || temp_dir[n - 1] != '\\') {
    temp_dir[n] = '\\';
    temp_dir[n + 1] = '\0';
  }
  return temp_dir;
}

char* expand_env_path(const char* source, char* output, std::size_t output_size) {
  if (source == nullptr || output == nullptr || output_size == 0) return nullptr;
  std::size_t out = 0;
  const auto append = [&](std::string_view text) {
    // Equality is refused as well, which keeps one byte for the NUL; out therefore stays below
    // output_size and the subtraction cannot wrap.
    if (text.size() >= output_size - out) return false;
    std::memcpy(output + out, text.data(), text.size());
    out += text.size();
    return true;
  };
  const auto refuse = [&]() -> char* {
    // Clears whatever was already copied, so a refused path never leaves a usable beginning
    // behind.
    output[0] = '\0';
    return nullptr;
  };
  for (const char* p = source; *p != '\0';) {
    if (*p != '$') {
      if (!append(std::string_view(p, 1))) return refuse();
      ++p;
      continue;
    }
    ++p;
    if (*p == '{') ++p;
    char name[VAR_NAME_SIZE];
    std::size_t len = 0;
    while (!ends_name(*p)) {
      if (len + 1 >= sizeof name) return refuse();
      name[len++] = *p++;
    }
    name[len] = '\0';
    // Only the brace is consumed; any other ending character stays for the next round and is
    // copied as text. With A set to c:\w, both "$A\x" and "${A}\x" give "c:\w\x".
    if (*p == '}') ++p;
    // A '$' with no name after it adds nothing and is dropped, like an unset variable.
    if (const char* value = len > 0 ? std::getenv(name) : nullptr) {
      if (!append(value)) return refuse();
    }
  }
  output[out] = '\0';
  return out == 0 ? nullptr : output;
}

void slashes_to_backslashes(char* path) {
  if (path == nullptr) return;
  for (char* p = path; *p != '\0'; ++p) {
    if (*p == '/') *p = '\\';
  }
}

bool append_base_name(const char* source, char* target, std::size_t target_size) {
  if (source == nullptr || target == nullptr) return true;
  const std::string_view t(target);
  std::size_t sep = t.rfind('\\');
  if (sep == std::string_view::npos) sep = t.rfind('/');
  // A target without a final separator is taken as a complete file name and left unchanged, which
  // counts as success.
  if (sep == std::string_view::npos || sep + 1 != t.size()) return true;
  const std::string_view s(source);
  std::size_t from = s.rfind('\\');
  if (from == std::string_view::npos) from = s.rfind('/');
  const std::string_view base = from == std::string_view::npos ? s : s.substr(from + 1);
  if (t.size() + base.size() + 1 > target_size) return false;
  std::memcpy(target + t.size(), base.data(), base.size());
  target[t.size() + base.size()] = '\0';
  return true;
}

int copy_file(const char* source, const char* target) {
  return copy_with(source, target, Report::box);
}

int copy_file_console(const char* source, const char* target) {
  return copy_with(source, target, Report::console);
}

int move_file(const char* source, const char* target) {
  char src[PATH_SIZE];
  char dst[PATH_SIZE];
  if (!prepare(source, target, src, sizeof src, dst, sizeof dst)) return 1;
  return move_prepared(src, dst);
}

}  // namespace keyfile
