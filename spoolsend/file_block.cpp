#include "spoolsend/file_block.h"

bool read_file_block(const char* name, FileBlock& block) {
  block = {};
  OFSTRUCT info{};
  OpenedFile file(OpenFile(name, &info, OF_READ));
  if (!file.is_open()) return false;

  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle(), &size)) return false;
  // One read and one spooler write take at most a DWORD's count of bytes.
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > MAXDWORD) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
  }
  block.size = static_cast<std::size_t>(size.QuadPart);

  // HeapAlloc gives a valid block for a size of 0, so an empty file is one too.
  block.bytes.reset(
      static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, block.size)));
  if (!block.bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }

  DWORD read = 0;
  if (!ReadFile(file.handle(), block.bytes.get(), static_cast<DWORD>(block.size), &read, nullptr)) {
    return false;
  }
  block.bytes_read = read;
  return true;
}
