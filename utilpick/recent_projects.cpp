#include "recent_projects.h"

#include <string>
#include <vector>

#include "forms/application.h"
#include "modRegistry.h"
#include "portable/recent_list.h"
#include "portable/text_lines.h"
#include "text_file.h"

namespace {

constexpr const char* kFile = "projname.dat";
constexpr const char* kTemp = "projname.tmp";
constexpr const char* kTitle = "Qarn 2D Tools";
constexpr int kFileErrorExit = 1;

std::vector<std::string> current_list() {
  using modRegistry::ProjectList;
  // Entries start at index 1; element 0 is skipped here and in keep_list.
  return {ProjectList.begin() + 1, ProjectList.begin() + 1 + modRegistry::ProjectCount};
}

void keep_list(const std::vector<std::string>& names) {
  size_t count = names.size() < recent::kMaxLength ? names.size() : recent::kMaxLength;
  for (size_t i = 0; i < count; ++i) modRegistry::ProjectList[i + 1] = names[i];
  modRegistry::ProjectCount = static_cast<std::int16_t>(count);
}

// Names compare as text without regard to case: every letter of the system's
// character set folds, not only A to Z; no other difference is ignored.
bool same_project(std::string_view a, std::string_view b) {
  // The folding below works in place and keeps the byte count, so names of different length cannot
  // match.
  if (a.size() != b.size()) return false;
  std::string x(a), y(b);
  if (!x.empty()) {
    CharUpperBuffA(x.data(), static_cast<DWORD>(x.size()));
    CharUpperBuffA(y.data(), static_cast<DWORD>(y.size()));
  }
  return x == y;
}

// The box names the file that failed: projname.dat, or the new copy written
// in its place.
[[noreturn]] void file_error_end(const char* doing, DWORD error, const char* file = kFile) {
  forms::MsgBox(std::string(doing) + " " + file + ":\n" + system_error_text(error), MB_OK | MB_ICONSTOP, kTitle);
  forms::End(kFileErrorExit);
}

}  // namespace

void LoadRecentProjects() {
  if (DWORD error = touch_text_file(kFile)) file_error_end("Cannot open or create", error);
  // Cleared before the read, so that the early return leaves an empty list.
  modRegistry::ProjectCount = 0;
  std::string text;
  if (read_text_file(kFile, text)) return;  // read errors leave the list empty, quietly
  recent::StartUpList list = recent::from_file_lines(split_lines(text));
  keep_list(list.names);
  // A failed rewrite leaves the file as it was; the list keeps the trimmed names.
  if (list.rewrite) replace_text_file(kFile, kTemp, join_lines(list.names));
}

void RememberProject(std::string_view project) {
  std::vector<std::string> names = current_list();
  int found = recent::find_entry(names, project, same_project);
  if (found >= 0) {
    recent::move_to_end(names, static_cast<size_t>(found));
    const char* failed = kFile;
    if (DWORD error = replace_text_file(kFile, kTemp, join_lines(names), &failed)) {
      file_error_end("Cannot write", error, failed);
    }
  } else {
    if (DWORD error = append_text_line(kFile, project)) file_error_end("Cannot write", error);
    recent::add_newest(names, project);
  }
  keep_list(names);
}

void FillProjectCombo(forms::ComboBox& combo) {
  const auto count = modRegistry::ProjectCount;
  for (int i = 1; i <= count; ++i) combo.add_item(modRegistry::ProjectList[static_cast<size_t>(i)]);
  // The fallback is only the box's text; it is not added as an item.
  combo.set_text(count >= 1 ? modRegistry::ProjectList[static_cast<size_t>(count)] : std::string("exd"));
}
