#include "quietplatform.h"

Platform::ProcessId QuietPlatform::startTrusted(const QString &, Unfit *why)
{
    *why = Unfit::Missing;
    return 0;
}
