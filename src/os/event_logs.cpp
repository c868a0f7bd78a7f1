#include "os/event_logs.h"

#include "os/windows_port.h"

namespace OperatingSystem {
namespace {

void forEachController(const RegistryKey& log, uint32_t subkeyCount, const char* prefix, const LogKeyVisitor& visit)
{
    for (const std::string& name : log.subkeyNames(subkeyCount)) {
        if (!name.starts_with(prefix))
            continue;
        if (const RegistryKey key(log, name); key.isOpen())
            visit(name, key);
    }
}

} // namespace

void forEachCissHost(const CissLog& log, const LogKeyVisitor& visit)
{
    const RegistryKey key(log.m_regPath);
    forEachController(key, key.number("ArrayControllerCount").value_or(0), log.m_keyPrefix, visit);
}

void forEachFcAdapter(const LogKeyVisitor& visit)
{
    const RegistryKey key(R"(System\CurrentControlSet\Services\VUROZEV\Logs)", KEY_ENUMERATE_SUB_KEYS);
    forEachController(key, UINT32_MAX, "VUROZEV", visit);
}

void forEachRemoteTarget(const CissLog& log, const RegistryKey& host, const LogKeyVisitor& visit)
{
    for (const std::string& name : host.subkeyNames(remoteTargetCountOf(log, host))) {
        if (name.starts_with("VTLFC") || name.starts_with("ExternalSasController"))
            visit(name, RegistryKey(host, name));
    }
}

uint32_t remoteTargetCountOf(const CissLog& log, const RegistryKey& host)
{
    return host.number(log.m_remoteTargetCountName).value_or(0);
}

uint32_t scsiPortOf(const RegistryKey& controller)
{
    return controller.number("ScsiPortNumber").value_or(kInvalidLogValue);
}

std::string cissDeviceText(const RegistryKey& host)
{
    return makeScsiPortName(scsiPortOf(host));
}

std::string fcDeviceText(const RegistryKey& adapter)
{
    return fcDeviceText(scsiPortOf(adapter), adapter);
}

std::string fcDeviceText(uint32_t scsiPort, const RegistryKey& adapter)
{
    constexpr uint32_t kMaxPathSize = 255;
    return makeScsiPortName(scsiPort) + ' ' + adapter.text("ControllerPath", kMaxPathSize);
}

} // namespace OperatingSystem
