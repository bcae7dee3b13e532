// The C run-time library's file-status, open and delete calls that the perl
// port layer uses (sys/stat.h, io.h and fcntl.h under Windows), for the host
// build: the same names, calling shapes and numbers, served on Linux by the
// stand-in layer (src/crt_files.cpp). They report failure through errno.
//
// Where the host differs: `struct _stat` carries only the fields the port
// reads (no times); a name that ends in a separator (/ or \) fails with ENOENT
// unless it is the root "/", as the Windows run time rejects "C:\dir\" and
// takes "C:\".
#pragma once

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFCHR 0x2000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#define _S_IEXEC 0x0040

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400

struct _stat {
  unsigned int st_dev;
  unsigned short st_ino;
  unsigned short st_mode;  // _S_IFDIR, _S_IFCHR or _S_IFREG with the permission bits
  short st_nlink;
  short st_uid;
  short st_gid;
  unsigned int st_rdev;
  long st_size;
};

int _stat(const char* path, struct _stat* buffer);
// _O_ flags; `mode` (_S_IREAD, _S_IWRITE) only with _O_CREAT. Never inherited
// by a child unless duplicated.
int _open(const char* path, int flags, ...);
int _unlink(const char* path);
