// The security, token, privilege and hive-file part of the Win32 subset, and
// the registry calls that work on whole keys: included by ntlayer/win32.h.
#pragma once

// Objects, processes and tokens.
typedef struct _LUID {
  DWORD LowPart;
  LONG HighPart;
} LUID, *PLUID;

typedef struct _LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
} LUID_AND_ATTRIBUTES;

// The array is declared with one element but extends to PrivilegeCount. An element takes 12 bytes,
// so two privileges need 16 + 12 = 28 bytes, more than sizeof gives.
typedef struct _TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
} TOKEN_PRIVILEGES, *PTOKEN_PRIVILEGES;

#define PROCESS_QUERY_INFORMATION 0x0400
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_QUERY 0x0008
#define SE_PRIVILEGE_ENABLED 0x00000002
#define SE_BACKUP_NAME "SeBackupPrivilege"
#define SE_RESTORE_NAME "SeRestorePrivilege"

HANDLE WINAPI OpenProcess(DWORD access, BOOL inherit, DWORD process_id);
BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
BOOL WINAPI CloseHandle(HANDLE handle);
HANDLE WINAPI GetCurrentProcess();
BOOL WINAPI GetProcessHandleCount(HANDLE process, LPDWORD count);
// Turns a name such as SE_BACKUP_NAME into the LUID that AdjustTokenPrivileges needs, so it has to
// come first.
BOOL WINAPI LookupPrivilegeValueA(LPCSTR system_name, LPCSTR name, PLUID luid);
// On Windows this succeeds even when the token lacks a requested privilege; only GetLastError
// giving ERROR_NOT_ALL_ASSIGNED tells, so check it straight after the call.
BOOL WINAPI AdjustTokenPrivileges(HANDLE token, BOOL disable_all, PTOKEN_PRIVILEGES new_state,
                                  DWORD buffer_length, PTOKEN_PRIVILEGES previous_state,
                                  LPDWORD return_length);

// Security descriptors (self-relative form only).
typedef DWORD SECURITY_INFORMATION;
typedef void* PSECURITY_DESCRIPTOR;
#define OWNER_SECURITY_INFORMATION 0x00000001
#define GROUP_SECURITY_INFORMATION 0x00000002
#define DACL_SECURITY_INFORMATION 0x00000004
#define SACL_SECURITY_INFORMATION 0x00000008
// These bits describe a descriptor's contents, while the SECURITY_INFORMATION bits choose parts
// for a call. The DACL bit is 4 in both sets, but the SACL bit is 0x10 here and 8 there, so they
// cannot be interchanged.
#define SE_DACL_PRESENT 0x0004
#define SE_SACL_PRESENT 0x0010
#define SE_SELF_RELATIVE 0x8000
#define READ_CONTROL 0x00020000
#define WRITE_DAC 0x00040000
#define WRITE_OWNER 0x00080000

// Whole keys: security, other machines and hive files.
#define REG_FORCE_RESTORE 0x00000008

// The size goes in as capacity and comes back as the length needed, which allows a retry after
// ERROR_INSUFFICIENT_BUFFER.
LSTATUS WINAPI RegGetKeySecurity(HKEY key, SECURITY_INFORMATION information,
                                 PSECURITY_DESCRIPTOR descriptor, LPDWORD size);
LSTATUS WINAPI RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information,
                                 PSECURITY_DESCRIPTOR descriptor);
LSTATUS WINAPI RegConnectRegistryA(LPCSTR machine, HKEY key, PHKEY result);
LSTATUS WINAPI RegSaveKeyA(HKEY key, LPCSTR file, const SECURITY_ATTRIBUTES* security);
// Windows demands the backup and restore privileges, enabled beforehand in the process token.
LSTATUS WINAPI RegLoadKeyA(HKEY key, LPCSTR subkey, LPCSTR file);
LSTATUS WINAPI RegUnLoadKeyA(HKEY key, LPCSTR subkey);
LSTATUS WINAPI RegRestoreKeyA(HKEY key, LPCSTR file, DWORD flags);
LSTATUS WINAPI RegReplaceKeyA(HKEY key, LPCSTR subkey, LPCSTR new_file, LPCSTR old_file);
