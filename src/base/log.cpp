#include "base/log.h"

#include "base/singleton.h"
#include "base/text.h"
#include "platform/critical_section.h"

#include <corvane/corvane.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace {

constexpr const char* kFileName = "corvanelog.txt";

CriticalSection s_lock;
MyLog* s_log = nullptr;
std::atomic<bool> s_closed{false};

const struct CloseAtUnload {
    ~CloseAtUnload() { MyLog::shutDown(); }
} s_closeAtUnload;

bool canOpen(const char* mode)
{
    std::FILE* file = std::fopen(kFileName, mode);
    if (file)
        std::fclose(file);
    return file != nullptr;
}

// The date is spelled out by hand: strftime would follow whatever locale the host program has set.
std::string banner(const std::string& dated, const std::string& undated)
{
    constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    const std::time_t now = std::time(nullptr);
    const std::tm* local = now == -1 ? nullptr : std::localtime(&now);
    if (!local)
        return "----- CVLOG " + undated + " ----- \n";
    return formatText("----- CVLOG %s: %s %s %02d %02d:%02d:%02d %d\n\n", dated.c_str(), kDays[local->tm_wday],
                      kMonths[local->tm_mon], local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec,
                      local->tm_year + 1900);
}

} // namespace

MyLog::MyLog()
{
    if (!canOpen("w"))
        return;

    std::string opening = banner("Created", "Started");
    if (char version[12] = {}; CorvaneGetVersion(version, sizeof version))
        opening += "Corvane Version: " + textOf(version) + "\n\n";
    std::ofstream(kFileName) << opening;
    open(kFileName, std::ios::app);
}

MyLog::~MyLog()
{
    if (canOpen("r"))
        std::ofstream(kFileName, std::ios::app) << "\n\n" << banner("Ended", "Ended");
}

MyLog& MyLog::instance()
{
    if (!s_log)
        s_log = new MyLog;
    return *s_log;
}

void MyLog::writeLine(const std::string& line)
{
    // Tested before the lock, which may be gone by now, and again once it is ours.
    if (s_closed)
        return;
    const std::lock_guard guard(s_lock);
    if (!s_closed)
        instance() << line << std::endl;
}

void MyLog::shutDown() noexcept
{
    if (s_closed.exchange(true))
        return;
    if (!g_processIsExiting)
        s_lock.lock();
    else if (!s_lock.tryLock())
        return; // A thread was killed in mid-statement. The log stays as it is.
    delete std::exchange(s_log, nullptr);
    s_lock.unlock();
}
