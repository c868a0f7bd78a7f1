#include "os/time_service.h"

#include "platform/win32.h"

#include <ctime>

auto TimeServiceImpl::now() -> TimeStamp
{
    // A FILETIME counts hundreds of nanoseconds from 1601.
    constexpr int64_t kTicksPerSecond = 10'000'000;
    constexpr int64_t kTicksAt1970 = 116'444'736'000'000'000;

    const int64_t seconds = std::time(nullptr);
    const int64_t ticks = seconds * kTicksPerSecond + kTicksAt1970;
    const FILETIME fileTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    FileTimeToSystemTime(&fileTime, &utc);
    return {utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond, static_cast<uint32_t>(seconds)};
}

uint32_t TimeServiceImpl::elapsedSeconds(const TimeStamp& since)
{
    return static_cast<uint32_t>(std::time(nullptr)) - since.m_time;
}

bool TimeServiceImpl::sleepSeconds(int seconds)
{
    if (seconds < 1)
        return false;
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return true;
}
