/*
 * Builds one flat directory list by appending each source in turn; nothing is sorted or merged, so
 * a directory named twice stays twice.
 */
#include "inc_path.h"

namespace {

void append_list(std::vector<std::string>* out, const char* list) {
  if (!list) return;
  std::string text = list;
  size_t start = 0;
  // For "a;;b" start goes 0, 2, 3, 5: the empty piece at 2 is dropped.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out->push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> library_search_order(const std::vector<std::string>& include_dirs,
                                              const char* perllib, const char* privlib) {
  std::vector<std::string> order = include_dirs;
  append_list(&order, perllib);
  append_list(&order, privlib);
  order.emplace_back(".");
  return order;
}
