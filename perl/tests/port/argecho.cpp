// argecho: a child for the process and pipe tests, in both configurations.
//   argecho [words...]        writes "line=<its command line>", then
//                             "arg=<word>" for each word its run time made
//                             of it, one a line (text mode)
//   argecho --exit N          ends at once with exit code N
//   argecho --copy-to FILE    copies its standard input byte for byte to FILE
//   argecho --crlf TEXT       writes TEXT, CR and LF, byte for byte
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--exit") == 0) return std::atoi(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--copy-to") == 0) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 2;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) std::fwrite(buffer, 1, n, out);
    return std::fclose(out) == 0 ? 0 : 3;
  }
  if (argc == 3 && std::strcmp(argv[1], "--crlf") == 0) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::printf("%s\r\n", argv[2]);
    return 0;
  }
  std::printf("line=%s\n", GetCommandLineA());
  for (int i = 1; i < argc; ++i) std::printf("arg=%s\n", argv[i]);
  return 0;
}
