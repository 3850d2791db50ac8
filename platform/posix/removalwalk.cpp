#include "openfolderwalk.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

// Everything relative to open folder descriptors: a name is examined with statx, a folder
// entered with openat(O_NOFOLLOW | O_DIRECTORY), an entry removed with unlinkat. A path is
// never resolved again, so nothing swapped in after a listing can lead the walk elsewhere.

namespace {
void (*listedHook)(const QString &) = nullptr;

struct Walk
{
    // Where the walk started: its file system, and its mount (a bind mount of a folder of the
    // same file system has the same device; only the mount tells it apart).
    dev_t device;
    std::uint64_t mount;
    bool keepHidden;
    std::vector<std::pair<dev_t, ino_t>> keep; // folders never entered, by device and inode
    Platform::Leftovers left;
    std::string path; // of the folder being walked: one buffer for every level
    int depth;
};
constexpr int deepest = 1000; // deeper than that stays: one descriptor is open a level

// The mount an open folder lies on; 0 where the system cannot tell.
std::uint64_t mountOf(int folder)
{
    struct statx about = {};
    if (statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &about) != 0
        || !(about.stx_mask & STATX_MNT_ID))
        return 0;
    return about.stx_mnt_id;
}

bool onWalkedMount(int folder, const Walk &walk)
{
    struct stat self = {};
    return fstat(folder, &self) == 0 && self.st_dev == walk.device && mountOf(folder) == walk.mount;
}

std::vector<std::string> list(int folder)
{
    std::vector<std::string> names;
    // fdopendir owns the descriptor it is given: a duplicate, so `folder` stays open.
    const int listing = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            close(listing);
        return names;
    }
    rewinddir(dir); // the duplicate shares its position with `folder`
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

bool emptyFolder(int folder, Walk &walk);

QString entryPath(const Walk &walk, const std::string &name)
{
    return QFile::decodeName((walk.path + '/' + name).c_str());
}

// The entry `name` could not be removed, unless the call failed because it is gone already
// (another run removed it first): that is as good as removed.
bool failed(Walk &walk, const std::string &name)
{
    if (errno == ENOENT)
        return true;
    walk.left.failed << entryPath(walk, name);
    return false;
}

// The entry `name` is not the tree's own (a mount, a socket, a device): it stays, and is told.
bool kept(Walk &walk, const std::string &name)
{
    walk.left.kept << entryPath(walk, name);
    return false;
}

// Removes the entry `name` of the open folder (a folder after its contents); true when it is
// gone. Only what stays of its own is told; a folder that stays for what it holds is not.
bool removeEntry(int folder, const std::string &name, Walk &walk)
{
    // From what the kernel already knows (AT_STATX_DONT_SYNC): a mount point of a network or
    // FUSE file system whose server is gone would otherwise hold the walk forever.
    struct statx entry = {};
    if (statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC,
              STATX_TYPE | STATX_INO | STATX_MNT_ID, &entry)
        != 0)
        return failed(walk, name);
    if (S_ISREG(entry.stx_mode) || S_ISLNK(entry.stx_mode))
        return unlinkat(folder, name.c_str(), 0) == 0 || failed(walk, name);
    const bool mountPoint = (entry.stx_attributes & STATX_ATTR_MOUNT_ROOT)
                            || makedev(entry.stx_dev_major, entry.stx_dev_minor) != walk.device
                            || ((entry.stx_mask & STATX_MNT_ID) && entry.stx_mnt_id != walk.mount);
    const std::pair<dev_t, ino_t> identity = {makedev(entry.stx_dev_major, entry.stx_dev_minor),
                                              entry.stx_ino};
    if (!S_ISDIR(entry.stx_mode) || mountPoint
        || std::find(walk.keep.begin(), walk.keep.end(), identity) != walk.keep.end())
        return kept(walk, name); // a socket, a pipe, a device, a mount, a protected folder
    if (walk.depth >= deepest) {
        errno = ELOOP;
        return failed(walk, name);
    }

    const int child = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
        // Swapped for a link or a file since statx: removed as that entry itself.
        const bool swapped = errno == ELOOP || errno == ENOTDIR;
        return (swapped && unlinkat(folder, name.c_str(), 0) == 0) || failed(walk, name);
    }
    const std::string::size_type above = walk.path.size();
    walk.path.append(1, '/').append(name);
    ++walk.depth;
    const bool empty = emptyFolder(child, walk);
    --walk.depth;
    walk.path.resize(above);
    close(child);
    if (!empty)
        return false;
    return unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 || failed(walk, name);
}

// Empties the open folder `folder` (at walk.path, for the hook); true when nothing stayed in it.
bool emptyFolder(int folder, Walk &walk)
{
    if (!onWalkedMount(folder, walk)) {
        // Mounted there since it was looked at: it stays with all it holds.
        walk.left.kept << QFile::decodeName(walk.path.c_str());
        return false;
    }
    const std::vector<std::string> names = list(folder);
    if (listedHook)
        listedHook(QFile::decodeName(walk.path.c_str()));

    bool empty = true;
    for (const std::string &name : names) {
        if (walk.keepHidden && name[0] == '.')
            empty = false;
        else if (!removeEntry(folder, name, walk))
            empty = false;
    }
    return empty;
}

// Empties the folder open as `folder` (found at `name`), then removes the folder itself when
// it is empty and `name` still names it: never its parents, never what was put in its place.
// The uninstaller's own folder may stay; a whole tree that stays is told.
Platform::Leftovers walkFrom(int folder, const QByteArray &name, RemovalWalk::Hidden hidden,
                             const QStringList &keep)
{
    struct stat opened = {};
    if (fstat(folder, &opened) != 0)
        return Platform::Leftovers::failedAt(QFile::decodeName(name));
    Walk walk = {opened.st_dev,
                 mountOf(folder),
                 hidden == RemovalWalk::Hidden::Keep,
                 {},
                 {},
                 name.toStdString(),
                 0};
    for (const QString &each : keep) {
        struct stat kept = {};
        if (::stat(QFile::encodeName(each).constData(), &kept) == 0 && S_ISDIR(kept.st_mode))
            walk.keep.emplace_back(kept.st_dev, kept.st_ino);
    }
    struct stat named = {};
    if (emptyFolder(folder, walk) && lstat(name.constData(), &named) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
        && rmdir(name.constData()) != 0 && errno != ENOENT && !walk.keepHidden)
        walk.left.failed << QFile::decodeName(name);
    return walk.left;
}
} // namespace

namespace RemovalWalk {
Platform::Leftovers removeTree(const QString &path, Hidden hidden, const QStringList &keep)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry = {};
    if (name.isEmpty())
        return Platform::Leftovers::failedAt(path);
    if (lstat(name.constData(), &entry) != 0) {
        if (errno != ENOENT)
            return Platform::Leftovers::failedAt(path);
        Platform::Leftovers nothing;
        nothing.wasThere = false;
        return nothing;
    }
    if (!S_ISDIR(entry.st_mode)) {
        Platform::Leftovers left;
        if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
            left.kept << path;
        else if (unlink(name.constData()) != 0 && errno != ENOENT)
            left.failed << path;
        return left;
    }
    const int folder = open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return Platform::Leftovers::failedAt(path);
    // A mount point in the tree's name (a bind mount of another folder) is not the tree's own:
    // it stays with everything on it, as a mount inside the tree does.
    const int parent = openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat above = {};
    const bool mounted = parent < 0 || fstat(parent, &above) != 0 || above.st_dev != entry.st_dev
                         || mountOf(parent) != mountOf(folder);
    if (parent >= 0)
        close(parent);
    const Platform::Leftovers left =
        mounted ? Platform::Leftovers::keptAt(path) : walkFrom(folder, name, hidden, keep);
    close(folder);
    return left;
}

Platform::Leftovers removeTreeAt(int folder, const QString &path, Hidden hidden,
                                 const QStringList &keep)
{
    // A descriptor of its own: the walk's listing must not move the caller's position.
    const int walked = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (walked < 0)
        return Platform::Leftovers::failedAt(path);
    Platform::Leftovers left = walkFrom(walked, QFile::encodeName(path), hidden, keep);
    close(walked);
    return left;
}

void setListedHook(void (*hook)(const QString &folder))
{
    listedHook = hook;
}
} // namespace RemovalWalk
