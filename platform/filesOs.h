// What finding the game's folders needs from the system: path text, the installed layout, the separator.
#pragma once

#include <filesystem>
#include <string>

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
