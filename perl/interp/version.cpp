/*
 * Builds the version text, number and banner from one template and patch level. The text is filled
 * in once, on first use, and the number is parsed back out of it, so the two agree.
 */
#include "version.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPatchLevel = 36;
constexpr const char* kRevisionTemplate = "perl for NT $$Revision: 4.0.1.8\nPatch level: ###\n";

}  // namespace

const std::string& revision_text() {
  static const std::string text = [] {
    std::string t = kRevisionTemplate;
    t.replace(t.find("###"), 3, std::to_string(kPatchLevel));
    return t;
  }();
  return text;
}

double version_number() {
  char version[16];
  std::snprintf(version, sizeof version, "%3.3s%2.2d", std::strchr(revision_text().c_str(), '4'), kPatchLevel);
  double number = 0;
  std::from_chars(version, version + std::strlen(version), number);  // not the locale's decimal sign
  return number;
}

std::string version_banner(const char* core_version) {
  return std::string("\nThis is perl, version 4.0\n\n") + revision_text() +
         "\nThe interpreter core is Perl " + core_version +
         ", copyright Larry Wall and others,\n"
         "which may be copied only under the terms of either the Artistic License or\n"
         "the GNU General Public License.\n"
         "\nWindows NT port layer and registry extensions of Qarn 2D.\n";
}
