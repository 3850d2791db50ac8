/*
 * Each call that can give a reason sets *why to Unfit::Missing, so why must not be null, and
 * returns zero, false or null.
 */
#include "quietplatform.h"

Platform::HeldProgram QuietPlatform::holdTrusted(const QString &, Unfit *why)
{
    *why = Unfit::Missing;
    return 0;
}

bool QuietPlatform::startProgram(const QString &, const QString &, Unfit *why)
{
    *why = Unfit::Missing;
    return false;
}

void *QuietPlatform::loadLibrary(const QString &, Unfit *why, QString *)
{
    *why = Unfit::Missing;
    return nullptr;
}
