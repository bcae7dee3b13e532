// Adding, deleting and updating projects in proj_file.
#include <algorithm>
#include <array>
#include <cstring>

#include "keyfile/errors.h"
#include "keyfile/keyed_file.h"
#include "keyfile/project_list.h"
#include "keyfile/record_ops.h"

namespace keyfile {
namespace {

// The record as it is stored: the name up to its first NUL within 20 bytes,
// blank-padded to 20, a NUL at byte 20.
ProjectRecord stored_record(const ProjectRecord& given) {
  ProjectRecord r = given;
  std::size_t n = 0;
  while (n < static_cast<std::size_t>(PROJ_NAME_LEN) && r.name[n] != '\0') ++n;
  std::fill(r.name + n, r.name + PROJ_NAME_LEN, ' ');
  r.name_end = '\0';
  return r;
}

// A listing starts after the all-blank key, so it shows a name only when its
// first byte that is not a blank lies above the blank.
bool listable(const ProjectRecord& r) {
  for (const char c : r.name) {
    if (c != ' ') return static_cast<unsigned char>(c) > 0x20;
  }
  return false;
}

template <class Change>
int with_update_handle(std::string_view path, Change change) {
  KeyedFilePtr kf(open_keyed_file(path, PROJ_SIGNATURE, OPEN_UPDATE));
  if (!kf) return 0;
  const int r = change(*kf);
  // Closed whatever the change gave; a close that fails is a failure too.
  KeyedFile* handle = kf.release();
  const int32_t cause = kf_last_error;
  if (close_keyed_file(handle) != 1) {
    KeyedFileCloser{}(handle);
    return 0;
  }
  kf_last_error = cause;
  return r == 1 ? 1 : 0;
}

}  // namespace

int add_project(std::string_view path, const ProjectRecord& record) {
  const ProjectRecord r = stored_record(record);
  if (!listable(r)) {
    kf_last_error = KF_ERR_OTHER;
    return 0;
  }
  return with_update_handle(path, [&](KeyedFile& kf) {
    return insert_keyed_record(kf, &r, PROJ_RECORD_LEN);
  });
}

int delete_project(std::string_view path, std::string_view name) {
  // Room for the longest key a header may name, so that a foreign header
  // cannot make the delete read past the name.
  std::array<char, MAX_KEY_LEN + 1> key{};
  const auto name_key = project_name_key(name);
  std::copy(name_key.begin(), name_key.end(), key.begin());
  return with_update_handle(path, [&](KeyedFile& kf) { return delete_keyed_record(kf, key.data()); });
}

int update_project(std::string_view path, const ProjectRecord& record) {
  const ProjectRecord r = stored_record(record);
  return with_update_handle(path, [&](KeyedFile& kf) {
    return update_keyed_record(kf, &r, PROJ_RECORD_LEN);
  });
}

}  // namespace keyfile
