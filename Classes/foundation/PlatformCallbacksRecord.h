#pragma once
// Until the shell answers the platform's calls, PlatformCallbacks.cpp records them here, so that the platform side
// can be tested. Each function of PlatformCallbacks.h that gets its real body leaves the record.
#include <string>
#include <vector>

namespace platform_callbacks {

struct ReceivedCall {
    std::string name;                // the function of PlatformCallbacks.h
    std::vector<std::string> texts;  // its arguments, numbers written in decimal

    bool operator==(const ReceivedCall&) const = default;
};

// The calls received since the last take, oldest first.
std::vector<ReceivedCall> takeReceivedCalls();

}  // namespace platform_callbacks
