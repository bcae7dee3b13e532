// The handle of an open keyed file and the scan cursors it carries.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "keyfile/format.h"

namespace keyfile {

struct UndoLog;

inline constexpr int32_t OPEN_READ_ONLY = 1;
inline constexpr int32_t OPEN_UPDATE = 2;

// A string key: key-length bytes and a NUL, always NUL-terminated.
struct StrKey {
  std::array<char, KEY_SLOT_SIZE> bytes{};
};
// An integer key; a KEY_INT16 key is widened with zeros.
using IntKey = int32_t;

// Where the last handed-out key was found. A search result has the same form.
template <class Key>
struct ScanCursor {
  int32_t record_offset = 0;
  Key key{};
  int32_t node_offset = 0;
  int32_t index = 0;
};
template <class Key>
using SearchResult = ScanCursor<Key>;

struct KeyedFile {
  std::string file_name;  // as given to create or open; growth reopens by it
  int32_t writable = 0;
  int32_t descriptor = -1;
  int32_t key_type = 0;
  int32_t key_offset = 0;
  int32_t key_length = 0;
  int32_t record_count = 0;
  int32_t capacity = 0;
  int32_t growth = 0;
  int32_t next_unused_node = 0;
  int32_t node_area_end = 0;
  int32_t append_position = 0;
  int32_t record_count_pos = 0;
  int32_t next_node_pos = 0;
  int32_t root_pair_pos = 0;
  int32_t error = 0;  // set by the inner routines
  int32_t root_offset = NO_OFFSET;
  int32_t free_list_head = NO_OFFSET;
  BtreeNode cached_root;
  ScanCursor<IntKey> int_cursor;
  ScanCursor<StrKey> str_cursor;
  UndoLog* undo = nullptr;  // set while a change runs (undo_log.h)
};

}  // namespace keyfile
