#pragma once

#include "sim/core/device.h"
#include "sim/core/ignoring_case.h"
#include "sim/windows/plug_and_play.h"
#include "sim/windows/registry.h"
#include "sim/windows/volumes.h"

#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A machine for the library to run on. While a Server exists, it answers the library's Windows calls.
//
// Its functions may be called at any time. To change its data members, or a device, while another thread
// is inside the library, hold lock().
class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }

    // ---- The machine

    WORD processor = PROCESSOR_ARCHITECTURE_INTEL;
    DWORD windowsVersion = 5;
    std::string programPath = R"(C:\Program Files\Storage\manager.exe)";
    PlugAndPlay pnp;
    MountManager mounts;
    Registry registry; // HKEY_LOCAL_MACHINE

    // The DLLs that can be loaded, by the exact path that LoadLibraryA must be given.
    using EntryPoints = std::map<std::string, FARPROC>;
    std::map<std::string, EntryPoints, IgnoringCase> modules;

    // A new device. It lives as long as the server, so it can be unplugged and plugged in again.
    template <class D, class... Arguments>
    D& add(const std::string& path, Arguments&&... arguments)
    {
        const auto guard = lock();
        auto device = std::make_unique<D>(std::forward<Arguments>(arguments)...);
        plug(path, *device);
        return static_cast<D&>(*m_devices.emplace_back(std::move(device)));
    }

    void plug(const std::string& path, Device& device);
    void unplug(const std::string& path);

    // ---- Faults

    // Asked about each Windows call that is about to succeed, by its name. True makes it fail.
    void failCalls(std::function<bool(std::string_view function)> shouldFail);
    void failEvery(std::string function);

    // Sees each control before its device does, with no lock held, so it may hang. False fails the control.
    void beforeControl(std::function<bool(const Control&)> hook);

    // Sees each reply, and may turn it into nonsense.
    void afterControl(std::function<void(Control&)> hook);

    // Sees each value read, by key path and name, before it is answered, with lock() held: it may change the registry.
    void beforeValueRead(std::function<void(const std::string& path, const std::string& name)> hook);

    // ---- What the library did

    // The controls sent since the last call, as they were sent.
    std::vector<Control> takeSent();
    bool keepsSent = true;

    std::atomic<size_t> kernelWaits{0};
    std::atomic<size_t> threadsStarted{0};

    std::vector<std::string> openHandles();

    // Malformed requests, misused handles and handles still open.
    std::vector<std::string> problems();

    // ---- For the simulated Windows calls

    static Server& current();

    // Whether a call that would succeed may. If not, the thread's last error is set.
    bool allows(std::string_view function);
    void complain(std::string problem);

    // Shows the read of a value to the test's hook. The caller holds lock(), and looks the value up afterwards.
    void readingValue(const std::string& path, const std::string& name);

    Device* deviceAt(const std::string& path);
    std::vector<std::string> pluggedPaths();
    bool deliver(Device* device, Control& control);

    // A handle that carries some state, and counts as open until it is closed.
    HANDLE openHandle(std::string description, std::any state);
    static bool isSimulated(const void* handle);

    // Null, with a complaint, unless the handle is open and carries a State. The caller holds lock().
    template <class State>
    State* stateOf(const void* handle)
    {
        const auto found = m_handles.find(handle);
        State* state = found == m_handles.end() ? nullptr : std::any_cast<State>(&found->second.state);
        if (!state) {
            complain("use of a handle that is not open, or is of another kind");
            SetLastError(ERROR_INVALID_HANDLE);
        }
        return state;
    }

    template <class State>
    bool closeHandle(const void* handle)
    {
        const auto guard = lock();
        return stateOf<State>(handle) && m_handles.erase(handle) != 0;
    }

private:
    struct OpenHandle {
        std::string description;
        std::any state;
    };

    std::recursive_mutex m_mutex;
    std::vector<std::unique_ptr<Device>> m_devices;
    std::map<std::string, Device*, IgnoringCase> m_plugged;
    std::map<const void*, OpenHandle> m_handles;
    uintptr_t m_handlesIssued = 0;

    std::function<bool(std::string_view)> m_shouldFail;
    std::function<bool(const Control&)> m_beforeControl;
    std::function<void(Control&)> m_afterControl;
    std::function<void(const std::string&, const std::string&)> m_beforeValueRead;

    std::vector<Control> m_sent;
    std::vector<std::string> m_complaints;
};

// \\.\Scsi3: for port 3.
std::string scsiPort(unsigned number);

// Any function, as GetProcAddress gives it.
template <class Function>
FARPROC entryPoint(Function* function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

} // namespace sim
