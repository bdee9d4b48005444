#pragma once
// Files under the game's persistent data folder: the toy snapshots (one PNG
// per toy made), prefs.db and the rest. Every operation takes a plain file
// name inside the folder; a name with '/' or one that is "." or ".." is
// refused with a warning, since toy names come from scene data and must never
// reach outside the folder. Writes are whole or not at all.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb {

class DataFolder {
public:
    explicit DataFolder(std::string path);

    // The game's persistent folder. Until SetPersistent is called it is
    // DefaultPath(), created on the first write.
    static DataFolder& Persistent();
    // Makes `path` the persistent folder (`--data-dir`), creates it if
    // missing and clears it of what killed writes left (see
    // RemoveStaleTemporaryFiles). Returns false with an error line when it
    // cannot be created; the path is taken all the same, and writes into it
    // will fail.
    static bool SetPersistent(const std::string& path);
    // $XDG_DATA_HOME/toybrew, or ~/.local/share/toybrew.
    static std::string DefaultPath();

    // Whether `name` is a plain file name inside a folder (no warning).
    static bool IsValidName(std::string_view name);

    // The folder itself.
    const std::string& Path() const { return path_; }
    // Whether the folder exists (a missing folder means nothing was saved).
    bool FolderExists() const;
    // Creates the folder and its parents if missing.
    bool CreateFolder() const;

    // A folder inside this one, named by a plain name (one level, nothing that
    // climbs out); nothing, with a warning, for any other name. The subfolder
    // itself appears on its first write.
    std::optional<DataFolder> Subfolder(std::string_view name) const;
    // The folder of a relative path "FILE" or "SUB/FILE" (one plain name each)
    // and the file's name in it; nothing for any other path (no warning).
    static std::optional<std::pair<DataFolder, std::string>> Resolve(const DataFolder& base, std::string_view path);
    // Moves the file into `target` under the same name, replacing one there.
    // False when there was none (quietly) or it could not be moved (with a
    // warning); then the file stays where it was.
    bool MoveTo(std::string_view name, const DataFolder& target) const;

    // The full path of a file in the folder; empty (with a warning) for a bad name.
    std::string PathOf(std::string_view name) const;
    // Whether a regular file of that name is in the folder.
    bool Exists(std::string_view name) const;
    // Names of the regular files in the folder (not in subfolders) matching a
    // glob such as "*.png" (case-sensitive), sorted by name. A missing folder
    // lists nothing.
    std::vector<std::string> List(std::string_view pattern) const;
    // Every byte of the file, or nothing when it is missing or unreadable (an
    // unreadable file also gets a warning).
    std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view name) const;
    // Replaces the file with these bytes through a temporary file in the same
    // folder, flushed to disk and renamed over the old one: readers and a
    // crash see the old file or the new one, never a part. On failure (one
    // warning) the old file, if any, is untouched, no temporary file is left
    // behind, and the answer is false.
    bool WriteAllBytes(std::string_view name, std::span<const std::uint8_t> bytes) const;
    bool WriteAllText(std::string_view name, std::string_view text) const;
    // Deletes the file. False when there was none (quietly) or it could not
    // be deleted (with a warning).
    bool Delete(std::string_view name) const;
    // Removes the temporary files of writes that will never finish: files
    // directly in the folder named as this class names them
    // (.toybrew-write-<process>-<n>.tmp) whose process is gone, or is this
    // one but the file is older than it, or that are over an hour old. A
    // write in progress in another running copy of the game keeps its file.
    // Nothing else is touched. Answers how many were removed.
    int RemoveStaleTemporaryFiles() const;

private:
    bool CheckName(std::string_view name) const;
    bool Write(std::string_view name, const void* data, std::size_t size) const;

    std::string path_;
};

}  // namespace tb
