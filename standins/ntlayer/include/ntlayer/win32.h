// The subset of the Win32 interface that the perl port layer uses, for the host
// build: our own declarations, with the names, types and numbers of the Windows
// interface, served by the stand-in layer in standins/ntlayer/src.
//
// What stands behind each call (README.md in this folder tells it call by call):
// the host's files, user and host names, a registry kept in files under the
// directory that NTLAYER_REGISTRY names, and a message table of our own wording.
// Every call leaves the run time's errno as it found it, as Windows calls do.
#pragma once
#include <cstdarg>
#include <cstdint>

#define WINAPI

// Success is any nonzero value, so test a BOOL result against zero rather than for equality with
// TRUE.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
// DWORD has a fixed 32-bit width because unsigned long has 64 bits on 64-bit Linux, which would
// change the layout of every record below that holds one.
typedef uint32_t DWORD;
// LONG must stay signed as well as 32 bits wide: the predefined HKEY values get their upper half
// from its sign.
typedef int32_t LONG;
typedef LONG LSTATUS;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef uintptr_t ULONG_PTR;
typedef DWORD REGSAM;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// The count includes the terminating null, so a path held in such a buffer has at most 259
// characters.
#define MAX_PATH 260
// Unlike MAX_PATH, this leaves out the terminating null: a buffer for the longest name needs 16
// characters.
#define MAX_COMPUTERNAME_LENGTH 15
// All bits are set, so this is not null and a plain null test misses it. FindFirstFileA reports
// failure this way on Windows, while OpenProcess gives null, so the test has to match the call.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// System error codes.
#define ERROR_SUCCESS 0L
// The L suffix makes these codes long, which is wider than DWORD and LSTATUS on 64-bit Linux;
// comparisons still work by value, but a variadic call must be given the matching format.
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_NOT_READY 21L
#define ERROR_BAD_LENGTH 24L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_BAD_NETPATH 53L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_ROOT 144L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_BUSY 170L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_BAD_PIPE 230L
#define ERROR_PIPE_BUSY 231L
#define ERROR_NO_DATA 232L
#define ERROR_PIPE_NOT_CONNECTED 233L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_NOACCESS 998L
#define ERROR_NO_TOKEN 1008L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_REGISTRY_RECOVERED 1014L
#define ERROR_REGISTRY_CORRUPT 1015L
#define ERROR_REGISTRY_IO_FAILED 1016L
#define ERROR_NOT_REGISTRY_FILE 1017L
#define ERROR_KEY_DELETED 1018L
#define ERROR_NO_LOG_SPACE 1019L
#define ERROR_KEY_HAS_CHILDREN 1020L
#define ERROR_CHILD_MUST_BE_VOLATILE 1021L
#define ERROR_NOTIFY_ENUM_DIR 1022L
#define ERROR_NOT_ALL_ASSIGNED 1300L
#define ERROR_NO_SUCH_PRIVILEGE 1313L
#define ERROR_PRIVILEGE_NOT_HELD 1314L
#define ERROR_LOGON_FAILURE 1326L
#define ERROR_INVALID_SECURITY_DESCR 1338L
#define ERROR_NO_SYSTEM_RESOURCES 1450L
#define RPC_S_SERVER_UNAVAILABLE 1722L

// Message table.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
// The low eight bits of the flags carry a line width, not separate switches, which is why the
// flags themselves start at 0x100.
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
// The sublanguage sits above ten bits of primary language: MAKELANGID(LANG_NEUTRAL,
// SUBLANG_DEFAULT) is 1 << 10 | 0, or 0x400.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))

// Files and volumes.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_CASE_SENSITIVE_SEARCH 0x00000001
#define FILE_CASE_PRESERVED_NAMES 0x00000002

// One 64-bit count in two halves. Widen the high half before shifting it, since shifting a DWORD
// by 32 is undefined, and do not read the record through a 64-bit pointer, since it is aligned to
// only 4 bytes.
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  // The high half comes first here, the reverse of FILETIME. The size is high * 2^32 + low, so
  // high 1 and low 5 mean 4294967301 bytes.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Registry.
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
// The cast to LONG makes the number negative, so widening it to pointer size extends the sign: on
// a 64-bit host this is 0xFFFFFFFF80000000. Without that cast the upper half would be zero and
// comparisons with these handles would fail.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
// Combines query (0x1), enumerate (0x8) and notify (0x10) with READ_CONTROL (0x20000). KEY_WRITE
// contains READ_CONTROL too, so a nonzero access & KEY_READ does not prove read access; test the
// specific bits.
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
// The same number as REG_DWORD, so a switch cannot have a case for both.
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0x00000000
// This and the next value come back through the disposition of RegCreateKeyExA; they are not
// options to pass in, although the first has the value of an option bit.
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Errors, process and time.
DWORD WINAPI GetLastError();
// The registry calls return their code directly as an LSTATUS, so their callers should read that
// result and not GetLastError.
void WINAPI SetLastError(DWORD code);
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, Windows takes buffer as the address of a pointer, cast to
// LPSTR, and stores the new text's address there.
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id,
                            LPSTR buffer, DWORD size, va_list* arguments);
// Each call gives the same static text, captured at load. The caller must not free it, and
// anything written into it is seen by later callers.
LPSTR WINAPI GetCommandLineA();
DWORD WINAPI GetCurrentProcessId();
void WINAPI Sleep(DWORD milliseconds);

// Identity.
BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size);
BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size);

// Files and volumes.
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// A result is the length without the null when the text fitted, and the needed size when it did
// not, so a result of size or more means the buffer was too small.
DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
// The first match is already in data on return, so a loop must use it before calling
// FindNextFileA.
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL WINAPI FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
// Search handles are released here and not with CloseHandle.
BOOL WINAPI FindClose(HANDLE search);
// The full path of a name relative to the current directory (no file need
// exist); *file_part, when asked for, points at its last component.
DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* file_part);
BOOL WINAPI GetVolumeInformationA(LPCSTR root, LPSTR volume_name, DWORD volume_name_size,
                                  LPDWORD serial_number, LPDWORD max_component_length,
                                  LPDWORD file_system_flags, LPSTR file_system_name,
                                  DWORD file_system_name_size);

// Registry.
LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result);
LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR key_class,
                               DWORD options, REGSAM access, const SECURITY_ATTRIBUTES* security,
                               PHKEY result, LPDWORD disposition);
LSTATUS WINAPI RegCloseKey(HKEY key);
LSTATUS WINAPI RegFlushKey(HKEY key);
LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR subkey);
// The size is read as the buffer's capacity and overwritten with the data's length, so it must be
// set again before each call. A null data pointer asks for the type and length alone.
LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type,
                                LPBYTE data, LPDWORD size);
// For string types the size counts the terminating null: "abc" is stored with size 4.
LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type,
                              const BYTE* data, DWORD size);
LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name);
// Index runs from 0 until ERROR_NO_MORE_ITEMS. On input name_size counts room for the null, on
// output it does not, so reusing it unreset makes the next longer name fail. Deleting keys while
// counting upward shifts the rest and skips some.
LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size,
                             LPDWORD reserved, LPSTR key_class, LPDWORD class_size,
                             PFILETIME last_write_time);
LSTATUS WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size,
                             LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD data_size);
// The longest name lengths leave out the null, so add one when sizing buffers for the enumeration
// calls.
LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR key_class, LPDWORD class_size, LPDWORD reserved,
                                LPDWORD subkeys, LPDWORD max_subkey_len, LPDWORD max_class_len,
                                LPDWORD values, LPDWORD max_value_name_len,
                                LPDWORD max_value_len, LPDWORD security_descriptor_size,
                                PFILETIME last_write_time);

#include "ntlayer/win32_security.h"
