#include "sim/core/server.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace sim {

namespace {

// No real handle, and no address that the host gives out as one, is odd and in this range.
constexpr uintptr_t kHandleBase = 0x40000001;
constexpr uintptr_t kHandleRange = 0x40000000;

std::atomic<Server*> s_current{nullptr};

} // namespace

bool IgnoringCase::operator()(const std::string& left, const std::string& right) const
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](uint8_t a, uint8_t b) { return std::toupper(a) < std::toupper(b); });
}

std::string scsiPort(unsigned number)
{
    return R"(\\.\Scsi)" + std::to_string(number) + ':';
}

Server::Server()
{
    s_current = this;
}

Server::~Server()
{
    s_current = nullptr;
}

Server& Server::current()
{
    if (Server* server = s_current)
        return *server;
    // Code that is tested apart from any machine gets an empty one, which outlasts every static.
    static auto* const empty = new Server;
    return *empty;
}

void Server::plug(const std::string& path, Device& device)
{
    const auto guard = lock();
    m_plugged[path] = &device;
}

void Server::unplug(const std::string& path)
{
    const auto guard = lock();
    m_plugged.erase(path);
}

Device* Server::deviceAt(const std::string& path)
{
    const auto guard = lock();
    const auto found = m_plugged.find(path);
    return found == m_plugged.end() ? nullptr : found->second;
}

std::vector<std::string> Server::pluggedPaths()
{
    const auto guard = lock();
    std::vector<std::string> paths;
    paths.reserve(m_plugged.size());
    for (const auto& [path, device] : m_plugged)
        paths.push_back(path);
    return paths;
}

void Server::failCalls(std::function<bool(std::string_view)> shouldFail)
{
    const auto guard = lock();
    m_shouldFail = std::move(shouldFail);
}

void Server::failEvery(std::string function)
{
    failCalls([failing = std::move(function)](std::string_view called) { return called == failing; });
}

void Server::beforeControl(std::function<bool(const Control&)> hook)
{
    const auto guard = lock();
    m_beforeControl = std::move(hook);
}

void Server::afterControl(std::function<void(Control&)> hook)
{
    const auto guard = lock();
    m_afterControl = std::move(hook);
}

void Server::beforeValueRead(std::function<void(const std::string& path, const std::string& name)> hook)
{
    const auto guard = lock();
    m_beforeValueRead = std::move(hook);
}

void Server::readingValue(const std::string& path, const std::string& name)
{
    const auto guard = lock();
    // A copy, so that a hook may replace itself.
    if (const auto hook = m_beforeValueRead)
        hook(path, name);
}

bool Server::allows(std::string_view function)
{
    const auto guard = lock();
    if (!m_shouldFail || !m_shouldFail(function))
        return true;
    SetLastError(ERROR_GEN_FAILURE);
    return false;
}

bool Server::deliver(Device* device, Control& control)
{
    auto guard = lock();
    if (keepsSent)
        m_sent.push_back(control);

    if (const auto hook = m_beforeControl) {
        guard.unlock();
        if (!hook(control))
            return false;
        guard.lock();
    }
    if (deviceAt(control.path) != device || !allows("DeviceIoControl"))
        return false;

    try {
        if (!device->control(control))
            return false;
    } catch (const std::logic_error& error) {
        complain("malformed request to " + control.path + ": " + error.what());
        return false;
    }
    if (m_afterControl)
        m_afterControl(control);
    return true;
}

std::vector<Control> Server::takeSent()
{
    const auto guard = lock();
    return std::exchange(m_sent, {});
}

void Server::complain(std::string problem)
{
    const auto guard = lock();
    m_complaints.push_back(std::move(problem));
}

HANDLE Server::openHandle(std::string description, std::any state)
{
    const auto guard = lock();
    auto* handle = reinterpret_cast<HANDLE>(kHandleBase + m_handlesIssued++ * 4 % kHandleRange);
    m_handles[handle] = {std::move(description), std::move(state)};
    return handle;
}

bool Server::isSimulated(const void* handle)
{
    const uintptr_t offset = reinterpret_cast<uintptr_t>(handle) - kHandleBase;
    return offset < kHandleRange && offset % 4 == 0;
}

std::vector<std::string> Server::openHandles()
{
    const auto guard = lock();
    std::vector<std::string> descriptions;
    for (const auto& [handle, open] : m_handles)
        descriptions.push_back(open.description);
    return descriptions;
}

std::vector<std::string> Server::problems()
{
    const auto guard = lock();
    std::vector<std::string> all = m_complaints;
    for (const std::string& description : openHandles())
        all.push_back("left open: " + description);
    return all;
}

} // namespace sim
