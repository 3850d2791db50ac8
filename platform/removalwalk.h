#pragma once

#include "platform.h"

#include <QString>
#include <QStringList>

// Removes an entry the way the uninstaller empties its folder: depth first, each folder after
// its contents and only once it is empty. A symbolic link, junction or shortcut is removed as
// an entry of its own; the walk never enters what it points to, never leaves the file system
// it started on, and never looks an entry up again by its path once it has listed its folder,
// so a folder swapped for a link meanwhile is removed as that link. Whatever cannot be removed
// stays, and so do the folders that hold it. Each system's walk is in its own folder.
namespace RemovalWalk {
enum class Hidden
{
    Keep,  // the uninstaller: hidden entries stay, with the folders holding them
    Remove // a whole tree: everything
};

// What stays below `path`: each entry kept on purpose (a mount, a socket, pipe or device file)
// and each that could not be removed, by its path. Hidden entries it keeps, and the running
// program's own file where the system keeps that, are meant to stay and go unsaid.
// A folder that is one of `keep`, as the system resolves it, is never entered or removed: kept.
Platform::Leftovers removeTree(const QString &path, Hidden hidden = Hidden::Keep,
                               const QStringList &keep = {});

// For tests: called with each folder's path after the folder is listed, before its entries
// are acted on (the moment a swapped entry would be dangerous).
void setListedHook(void (*hook)(const QString &folder));
} // namespace RemovalWalk
