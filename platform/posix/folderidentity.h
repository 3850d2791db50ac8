#pragma once

#include <QString>
#include <QStringList>

// Folders and entries as the file system knows them: device and inode, the mount they lie on,
// and what an entry is as itself (never what a link leads to).
namespace FolderIdentity {
// Whether `folder` is one of `others` or holds one: up from each of them through "..", so that
// another name, a link or a bind mount on the way changes nothing. Relative names count not.
bool isOrHoldsAny(const QString &folder, const QStringList &others);
// The root of a mounted file system.
bool isVolumeRoot(const QString &folder);
// `name` in `parent` is a folder as itself, on parent's own mount.
bool isPlainFolderIn(const QString &parent, const QString &name);
// `path` is a regular file as itself.
bool isPlainFile(const QString &path);
// No other account can change what `folder` holds, nor put another folder in its place: it
// and every folder above it are the user's or root's, and none lets others write to it unless
// it is sticky (then others cannot rename or delete what is not theirs).
bool isKeptFromOthers(const QString &folder);
} // namespace FolderIdentity
