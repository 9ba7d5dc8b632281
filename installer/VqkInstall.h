#pragma once

// The installer's entry points. Every text is zero-terminated and in code
// page 936; a null text reads as empty; output buffers are the caller's and
// must be large enough for the longest text (error texts carry the database
// driver's message). Booleans are -1 for true and 0 for false.

#include <stdint.h>

#ifdef _WIN32
#define VQK_API __stdcall
#else
#define VQK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t VqkBool;

// Receives every message the library would show in a box (code page 936).
// Kind: 0 information, 1 warning, 2 error.
typedef void(VQK_API *TVqkMessageSink)(const char *Text, const char *Caption, int32_t Kind);

int32_t VQK_API RestoreSqlDatabase(const char *ConnectionString, const char *BackupFile, const char *DatabaseName,
                                   char *ErrorText);
int32_t VQK_API GetSQLDatabases(const char *ConnectionString, char *Names, char *ErrorText);
int32_t VQK_API StrToBase64File(const char *Text, const char *FileName);
VqkBool VQK_API KillProcess(const char *ExeName);
VqkBool VQK_API IsProcessExist(const char *ExeNames);
VqkBool VQK_API ClearDirectoryEx(const char *Dir, const char *KeptExtensions, const char *KeptNames);
VqkBool VQK_API ClearDirectory(const char *Dir);
VqkBool VQK_API DeleteDirectory(const char *Dir);
int32_t VQK_API UnzipFile(const char *ZipFile, const char *Password, const char *DestDir);
void VQK_API UnRegSvr32(const char *FileName);
void VQK_API RegSvr32(const char *FileName);
// A null sink restores the default, which writes to standard error.
void VQK_API SetMessageSink(TVqkMessageSink Sink);

#ifdef __cplusplus
}
#endif
