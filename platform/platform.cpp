#include "platform.h"

// The system's own platform, from the folder CMake picked for this system (posix/, windows/).
Platform &systemPlatform();

namespace {
Platform *installed = nullptr;
}

Platform::~Platform() = default;

Platform &platform()
{
    return installed ? *installed : systemPlatform();
}

void setPlatform(Platform *instance)
{
    installed = instance;
}
