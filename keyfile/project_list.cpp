#include "keyfile/project_list.h"

#include <algorithm>
#include <cstring>

#include "keyfile/errors.h"
#include "keyfile/format.h"
#include "keyfile/keyed_file.h"
#include "keyfile/read.h"

namespace keyfile {
namespace {

// The name in a record's first 20 bytes: up to a NUL, without trailing blanks.
std::string record_name(const unsigned char* record) {
  std::size_t end = 0;
  while (end < static_cast<std::size_t>(PROJ_NAME_LEN) && record[end] != 0) ++end;
  while (end > 0 && record[end - 1] == ' ') --end;
  return std::string(reinterpret_cast<const char*>(record), end);
}

}  // namespace

std::string project_file_path(std::string_view directory) {
  std::string path(directory);
  if (path.empty() || path.back() != '\\') path += '\\';
  path += PROJ_FILE_NAME;
  return path;
}

int list_project_names(std::string_view path, int& count, ProjectNameArray& names) {
  KeyedFilePtr kf(open_keyed_file(path, PROJ_SIGNATURE, OPEN_READ_ONLY));
  if (!kf) return 0;
  count = 0;
  const char unused_key[PROJ_NAME_LEN] = {};
  for (;;) {
    // Cleared for each read, so that a short record leaves no earlier bytes.
    unsigned char record[PROJ_RECORD_LEN] = {};
    int32_t length = 0;
    if (read_keyed_record(*kf, unused_key, record, sizeof record, length, "sq") != 1) break;
    if (count == MAX_PROJECTS) {
      kf_last_error = KF_ERR_TOO_MANY;
      break;
    }
    names[count++] = record_name(record);
  }
  kf.reset();
  if (count == 0) return 0;
  std::sort(names.begin(), names.begin() + count,
            [](const std::string& a, const std::string& b) { return compare_names(a, b) < 0; });
  return 1;
}

int compare_names(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int create_project_file(std::string_view path) {
  KeyedFile* kf = create_keyed_file(path, PROJ_SIGNATURE, KEY_STRING, 0, PROJ_NAME_LEN,
                                    PROJ_CAPACITY, PROJ_GROWTH);
  if (kf == nullptr) return 0;
  if (close_keyed_file(kf) == 1) return 1;
  KeyedFileCloser{}(kf);  // still gives the handle back
  return 0;
}

std::array<char, PROJ_NAME_LEN> project_name_key(std::string_view name) {
  std::array<char, PROJ_NAME_LEN> key;
  key.fill(' ');
  std::copy_n(name.begin(), std::min(name.size(), key.size()), key.begin());
  return key;
}

int find_project(std::string_view path, std::string_view name, ProjectRecord& record) {
  // The read takes as many key bytes as the file's header names: a buffer of
  // the longest key length keeps a foreign header from reading past the name.
  std::array<char, MAX_KEY_LEN + 1> key{};
  const auto name_key = project_name_key(name);
  std::copy(name_key.begin(), name_key.end(), key.begin());
  KeyedFilePtr kf(open_keyed_file(path, PROJ_SIGNATURE, OPEN_READ_ONLY));
  if (!kf) return 0;
  int32_t length = 0;
  const int r = read_keyed_record(*kf, key.data(), &record, sizeof record, length, "eq");
  kf.reset();
  if (r != 1) return 0;
  record.name_end = '\0';
  return 1;
}

}  // namespace keyfile
