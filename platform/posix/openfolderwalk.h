#pragma once

#include "removalwalk.h"

namespace RemovalWalk {
// The walk for the folder open as `folder`, whose name is `path`: it starts from the
// descriptor, and `path` is used only to remove the emptied folder itself while it still
// names that folder.
Platform::Leftovers removeTreeAt(int folder, const QString &path, Hidden hidden = Hidden::Keep,
                                 const QStringList &keep = {});
} // namespace RemovalWalk
