// Where the game's files are: the rom/ it reads and the folder the player's own files are written to.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/filesOs.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

// "" while rom/ is the working directory's, else the installed data folder with a trailing "/".
static char files_rom_root[FILES_PATH_MAX];
static bool files_rom_installed;
// The per-user folder with a trailing "/", once it exists.
static char files_user_folder[FILES_PATH_MAX];
static bool files_user_folder_ready;
static bool files_user_folder_reported;

// A folder named rom/ is ours when it holds texture/: other programs keep folders of that name too.
static bool FilesRomFolderAt(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder / "rom" / "texture", error);
}

static bool FilesCopy(const char* text, char* out, size_t size) {
    if (size == 0) return false;
    const size_t length = strlen(text);
    if (length >= size) {
        out[0] = '\0';
        return false;
    }
    memcpy(out, text, length + 1);
    return true;
}

bool FilesLocate(char* message, size_t size) {
    files_rom_root[0] = '\0';
    files_rom_installed = false;
    files_user_folder[0] = '\0';
    files_user_folder_ready = false;
    files_user_folder_reported = false;
    if (size > 0) message[0] = '\0';

    if (FilesRomFolderAt(".")) return true;

    std::error_code error;
    const fs::path working = fs::current_path(error);
    const std::string workingRom = error ? std::string("rom") : FilesOsTextOf(working / "rom");

    char executable[FILES_PATH_MAX];
    if (!PlatformExecutableFolder(executable, sizeof executable)) {
        snprintf(message, size, "cannot find the game's rom/ folder: looked in %s (the executable's "
                 "own folder is unknown)", workingRom.c_str());
        return false;
    }
    const char* separator = "";
    const fs::path data = FilesOsInstalledDataFolder(executable, &separator);
    if (FilesRomFolderAt(data)) {
        const std::string root = FilesOsTextOf(data) + separator;
        if (root.size() < sizeof files_rom_root) {
            memcpy(files_rom_root, root.c_str(), root.size() + 1);
            files_rom_installed = true;
            return true;
        }
    }
    snprintf(message, size, "cannot find the game's rom/ folder: looked in %s and %s",
             workingRom.c_str(), FilesOsTextOf(data / "rom").c_str());
    return false;
}

bool RomPath(const char* path, char* out, size_t size) {
    const int written = snprintf(out, size, "%s%s", files_rom_root, path);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        if (size > 0) out[0] = '\0';
        return false;
    }
    return true;
}

// Made on first use, private to the player as the XDG rules ask; a failure is reported once.
static bool FilesUserFolderReady() {
    if (files_user_folder_ready) return true;
    char folder[FILES_PATH_MAX];
    if (!PlatformUserDataFolder(folder, sizeof folder - 1)) {
        if (!files_user_folder_reported) {
            FilesOsUserFolderMissingSay();
            files_user_folder_reported = true;
        }
        return false;
    }
    std::error_code error;
    const fs::path made = FilesOsPathOf(folder);
    const bool created = fs::create_directories(made, error);
    if (error || !fs::is_directory(made, error)) {
        if (!files_user_folder_reported) {
            fprintf(stderr, "velmora: cannot create the folder %s for the player's files\n", folder);
            files_user_folder_reported = true;
        }
        return false;
    }
    if (created) fs::permissions(made, fs::perms::owner_all, fs::perm_options::replace, error);
    // The folder was asked for one byte short of a path, so the separator always fits after it.
    const size_t length = strlen(folder);
    memcpy(files_user_folder, folder, length);
    files_user_folder[length] = FilesOsSeparator();
    files_user_folder[length + 1] = '\0';
    files_user_folder_ready = true;
    return true;
}

bool UserFilePath(const char* name, char* out, size_t size) {
    if (!files_rom_installed) return FilesCopy(name, out, size);
    if (!FilesUserFolderReady()) {
        if (size > 0) out[0] = '\0';
        return false;
    }
    const int written = snprintf(out, size, "%s%s", files_user_folder, name);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        if (size > 0) out[0] = '\0';
        // The folder fits, but not with the file's name after it: as good as no folder, and said once.
        if (size >= FILES_PATH_MAX && !files_user_folder_reported) {
            fprintf(stderr, "velmora: no folder for the player's files: %s in %s would be over the %zu bytes a path "
                            "may have\n", name, files_user_folder, FILES_PATH_MAX);
            files_user_folder_reported = true;
        }
        return false;
    }
    return true;
}
