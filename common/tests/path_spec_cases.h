// Every shape of path spec with the node and path it splits into,
// for the host's test of the parser and the Win32 test of split_path_spec with
// this computer's real name.
#pragma once
#include <string>
#include <vector>

namespace path_spec_test {

struct SplitCase {
  std::string spec;
  bool valid;
  std::string node;
  std::string path;
};

inline std::vector<SplitCase> split_cases(const std::string& me) {
  const std::string n127(127, 'n');
  const std::string tail252(252, 'd');
  return {
      // two backslashes, a node, and a colon somewhere after them
      {"\\\\node\\c:\\dir", true, "node", "c:\\dir"},
      {"\\\\node\\c:", true, "node", "c:"},
      {"\\\\node\\/usr:x", true, "node", "/usr:x"},
      {"\\\\node\\dir\\c:", true, "node", "dir\\c:"},
      // two backslashes and no colon: a UNC path of this computer
      {"\\\\server\\share", true, me, "\\\\server\\share"},
      {"\\\\server\\share\\dir", true, me, "\\\\server\\share\\dir"},
      // a backslash and a letter
      {"\\dir", true, "", "\\dir"},
      {"\\d", true, "", "\\d"},
      // a drive letter and a colon, then a backslash or nothing
      {"c:", true, "", "c:"},
      {"c:\\", true, "", "c:\\"},
      {"Z:\\dir\\sub", true, "", "Z:\\dir\\sub"},
      // a node of two or more characters, a colon and a path
      {"node:/usr/proj", true, "node", "/usr/proj"},
      {"ab:", true, "ab", ""},
      {"server:c:\\dir", true, "server", "c:\\dir"},
      {"n1 x:/p", true, "n1 x", "/p"},
      // limits: 255 characters, a node of 127
      {"c:\\" + tail252, true, "", "c:\\" + tail252},
      {n127 + ":/p", true, n127, "/p"},
      // rejected shapes
      {"", false, "", ""},
      {"c:dir", false, "", ""},
      {"c:/dir", false, "", ""},
      {"/usr/proj", false, "", ""},
      {"\\1dir", false, "", ""},
      {"\\.\\dir", false, "", ""},
      {"1node:/usr", false, "", ""},
      {":/usr", false, "", ""},
      {"node", false, "", ""},
      {"c", false, "", ""},
      {"c:\\" + tail252 + "d", false, "", ""},  // 256 characters
      {n127 + "n:/p", false, "", ""},           // a node of 128 does not fit
  };
}

}  // namespace path_spec_test
