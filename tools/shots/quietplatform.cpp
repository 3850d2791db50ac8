#include "quietplatform.h"

Platform::HeldProgram QuietPlatform::holdTrusted(const QString &, Unfit *why)
{
    *why = Unfit::Missing;
    return 0;
}

Platform::Leftovers QuietPlatform::untouched(const QString &path)
{
    Leftovers left;
    left.kept << path;
    return left;
}
