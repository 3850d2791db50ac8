#pragma once

#include <QStringList>

// Which folders the uninstaller may empty as "its own". A product folder may lie inside a
// well-known folder (~/Desktop/Zelvane), but never be one, nor hold one.
namespace ProductFolder {
enum class Verdict
{
    Own,         // may be emptied
    NoFolder,    // not a folder spelled out in full
    WholeVolume, // a file-system, volume or share root: its files are not the product's
    Protected    // one of the well-known folders, or a folder that holds one
};
Verdict verdict(const QString &folder, const QStringList &wellKnown);

// The user's and the system's well-known folders on this machine.
QStringList wellKnownFolders();
} // namespace ProductFolder
