// Writes a few sound keyed files into a directory as the fuzzer's first corpus.
#include <string>

#include "keyfile/tests/support/fixture_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  using namespace kftest;
  int n = 0;
  // The counter is captured by reference, so the four calls write seed0 to seed3.
  const auto save = [&](const FixtureFile& f) { f.write(dir + "/seed" + std::to_string(n++)); };

  FixtureSpec projects;
  projects.header = project_header();
  // P7 comes before P14 here but sorts after it in byte order.
  for (int i = 0; i < 12; ++i) projects.records.push_back(project_record("P" + std::to_string(i * 7)));
  projects.deleted_records = {project_record("gone")};
  projects.shape.free_every = 3;
  save(make_fixture(projects));

  for (int32_t type : {kKeyInt32, kKeyInt16}) {
    FixtureSpec ints;
    ints.header.key_type = type;
    ints.header.key_length = 50;
    // The largest value, 20 * 97 = 1940, fits in 16 bits, so the same records suit both key types.
    for (int i = 1; i <= 20; ++i) ints.records.push_back(le32(i * 97) + "r");
    ints.shape.levels = 3;
    save(make_fixture(ints));
  }

  FixtureSpec small;
  small.header.key_length = 4;
  // The records first differ in their fourth byte.
  small.records = {"abcd-1", "abce-2"};
  save(make_fixture(small));
  return 0;
}
