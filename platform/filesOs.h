// What the portable file rules need from the system: path text, the installed layout and the separator
// for finding the game's folders, and the calls a file is read with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/platformFiles.h"

// The game's paths are UTF-8; the system's path type may read narrow text in another code page.
std::filesystem::path FilesOsPathOf(const char* utf8);
std::string FilesOsTextOf(const std::filesystem::path& path);

// The folder an installed game keeps rom/ in, from the executable's folder, and what goes between
// that folder's text and a file name inside it ("" when the text already ends in a separator).
std::filesystem::path FilesOsInstalledDataFolder(const char* executableFolder, const char** separator);

// Says on stderr why PlatformUserDataFolder found no folder.
void FilesOsUserFolderMissingSay();

// Put between the player's folder and a file name in it.
char FilesOsSeparator();

// What the last failed file call could not do, with the system's reason; "" when none was kept.
const char* FilesOsFailureText();

// ---- Reading (platform/fileRead.cpp holds the rule: only a regular file within the caller's limit).
// An open file; FILES_OS_NONE when none is.
typedef intptr_t FILES_OS_FILE;
constexpr FILES_OS_FILE FILES_OS_NONE = -1;
// Forgets the reason of an earlier failure, so PlatformFileResultText says only this call's.
void FilesOsFailureClear();
// Keeps what `doing` could not do and the system's reason for it; PLATFORM_FILE_FAILED.
PLATFORM_FILE_RESULT FilesOsFailed(const char* doing);
// What stands under the name, looked at without opening it (opening a device can set it going): OK for
// a regular file, MISSING, NOT_REGULAR, or FAILED with the reason kept.
PLATFORM_FILE_RESULT FilesOsLook(const char* path);
// Opens for reading in a way that cannot block (a pipe would wait for a writer) nor take a terminal:
// OK, MISSING, or FAILED with the reason kept.
PLATFORM_FILE_RESULT FilesOsOpenRead(const char* path, FILES_OS_FILE* file);
// What the open file is: OK and its length for a regular file, NOT_REGULAR, or FAILED.
PLATFORM_FILE_RESULT FilesOsOpenedLook(FILES_OS_FILE file, uint64_t* length);
// One read of at most `size` bytes into buffer; *got is 0 at the end. False on a read error.
bool FilesOsRead(FILES_OS_FILE file, void* buffer, size_t size, size_t* got);
// One read of at most `size` bytes from `offset` on, leaving no position behind: the sound device's
// thread reads while the game's may read the same file. *got is 0 past the end. False on a read error.
bool FilesOsReadAt(FILES_OS_FILE file, uint64_t offset, void* buffer, size_t size, size_t* got);
void FilesOsClose(FILES_OS_FILE file);
