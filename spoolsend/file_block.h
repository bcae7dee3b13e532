// Reading one file whole into memory, as spoolsend sends it.
#pragma once
#include <cstddef>

#include "spoolsend/win_handles.h"

// One file's bytes: a zero-initialised block of exactly the file's size.
struct FileBlock {
  HeapBlock bytes;
  std::size_t size = 0;        // the file's size, the block's size
  std::size_t bytes_read = 0;  // what the one read delivered
};

// Opens the file read-only (OpenFile, OF_READ), gets its size, allocates the
// block and reads the file in one read. Returns false with the failed call's
// code as the last error; a block already allocated stays in `block` (the
// caller frees it). The file is closed in every case.
bool read_file_block(const char* name, FileBlock& block);
