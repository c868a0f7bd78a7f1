#include "sim/core/library.h"

#include "sim/core/host.h"
#include "sim/windows/calls.h"

#include <stdexcept>
#include <utility>

namespace sim {

Library::Library(Simulate scope) : m_module(host::load(CORVANE_LIBRARY_FILE))
{
    if (!m_module)
        throw std::runtime_error("cannot load " CORVANE_LIBRARY_FILE);

    host::redirectImports(m_module, [&](std::string_view name) {
        const bool isReal =
            scope == Simulate::kNothing || (scope == Simulate::kAllButTheRegistry && name.starts_with("Reg"));
        return isReal ? nullptr : simulatedCall(name);
    });

    const auto bind = [&]<class Function>(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(host::procAddress(m_module, name)));
    };
    bind(initStatus, "CorvaneInitStatus");
    bind(getVersion, "CorvaneGetVersion");
    bind(openObject, "CorvaneOpenObject");
    bind(closeObject, "CorvaneCloseObject");
    bind(enumObject, "CorvaneEnumObject");
    bind(getObjectInfo, "CorvaneGetObjectInfo");
    bind(setObjectInfo, "CorvaneSetObjectInfo");
    bind(controlObject, "CorvaneControlObject");
    bind(lockObject, "CorvaneLockObject");
    bind(unlockObject, "CorvaneUnlockObject");
    bind(registerObject, "CorvaneRegisterObject");
    bind(unregisterObject, "CorvaneUnregisterObject");
    bind(option, "CorvaneOption");
}

Library::~Library()
{
    release();
}

void Library::release()
{
    if (m_module)
        host::freeLibrary(std::exchange(m_module, nullptr));
}

bool Library::isLoaded()
{
    return host::isLoaded(CORVANE_LIBRARY_FILE);
}

bool Library::waitUntilUnloaded()
{
    for (int tries = 0; tries < 6000 && isLoaded(); ++tries)
        Sleep(5);
    return !isLoaded();
}

} // namespace sim
