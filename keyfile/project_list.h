// The project list file proj_file: a keyed file of 104-byte project records
// keyed on the blank-padded project name.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace keyfile {

inline constexpr char PROJ_FILE_NAME[] = "proj_file";
inline constexpr int32_t PROJ_SIGNATURE = 18;
inline constexpr int32_t PROJ_NAME_LEN = 20;
inline constexpr int32_t PROJ_CAPACITY = 50;
inline constexpr int32_t PROJ_GROWTH = 5;
inline constexpr int32_t PROJ_RECORD_LEN = 104;
inline constexpr int MAX_PROJECTS = 100;

struct ProjectRecord {
  char name[PROJ_NAME_LEN];  // blank-padded; the key
  char name_end;             // NUL
  char data[PROJ_RECORD_LEN - PROJ_NAME_LEN - 1];  // the database's own, not read here
};
static_assert(sizeof(ProjectRecord) == PROJ_RECORD_LEN);

// The names that the front ends' project list can hold; the caller owns them.
using ProjectNameArray = std::array<std::string, MAX_PROJECTS>;

// The path of proj_file in a resolved local directory.
std::string project_file_path(std::string_view directory);

// Fills the array with the project names of the file (trailing blanks cut) in
// byte order and sets the count. 1 when at least one name was read, 0 when the
// file cannot be opened (count untouched) or holds no readable name (count 0);
// the cause of a 0 is in kf_last_error. A file with more than MAX_PROJECTS
// names gives the first MAX_PROJECTS in key order, returns 1 and leaves
// kf_last_error at KF_ERR_TOO_MANY.
int list_project_names(std::string_view path, int& count, ProjectNameArray& names);

// Byte-order comparison of two names: negative, 0 or positive.
int compare_names(const std::string& a, const std::string& b);

// 1 when an empty proj_file was created, 0 otherwise.
int create_project_file(std::string_view path);

// 1 with the project's record (byte 20 set to NUL), 0 when it is not found or
// the file cannot be read. Only the name's first 20 characters count.
int find_project(std::string_view path, std::string_view name, ProjectRecord& record);

// Changes to proj_file; each opens it for update and always closes it. 1 when
// done, 0 otherwise with the cause in kf_last_error. The record's name is
// taken up to its first NUL within 20 bytes, blank-padded to 20 and ended
// with a NUL at byte 20; the other bytes are written as they are.
// add_project refuses a name that a listing could never show (empty, all
// blanks, or whose first byte that is not a blank is below 0x20) with
// KF_ERR_OTHER, writing nothing; a name already present gives
// KF_ERR_DUPLICATE.
int add_project(std::string_view path, const ProjectRecord& record);
int delete_project(std::string_view path, std::string_view name);
int update_project(std::string_view path, const ProjectRecord& record);

// The name as a key: its first 20 characters, blank-padded to 20.
std::array<char, PROJ_NAME_LEN> project_name_key(std::string_view name);

}  // namespace keyfile
