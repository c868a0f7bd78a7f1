/*
 * Keeps the list of simulated devices and answers the SetupAPI calls that read it. A client first
 * gets a set, which holds instance numbers, then walks it by index, and uses each number to read
 * properties, disk interfaces or the parent. Each of those later steps looks the number up again
 * in the server's list, so a device removed in the meantime is reported as missing. The calls hold
 * the server's lock while they read the list.
 */
#include "sim/windows/plug_and_play.h"

#include "sim/core/server.h"
#include "sim/windows/calls.h"

#include <algorithm>

namespace sim {

namespace {

// Includes the closing null in the bytes, as SetupAPI counts it: "hdc" becomes four bytes.
Bytes terminated(const std::string& text)
{
    return {text.c_str(), text.c_str() + text.size() + 1};
}

} // namespace

PnpDevice& PnpDevice::set(DWORD property, const std::string& text)
{
    properties[property] = terminated(text);
    return *this;
}

PnpDevice& PnpDevice::set(DWORD property, uint32_t number)
{
    properties[property] = slice(bytesOf(number), 0, sizeof number);
    return *this;
}

PnpDevice& PlugAndPlay::add(const std::string& deviceClass, const std::string& description)
{
    // Numbers start at 1, which leaves 0 free to mean that a device has no parent. remove does not
    // lower the counter, so a removed device's number is not handed out again by the next add.
    devices.push_back({++lastInstance});
    return devices.back().set(SPDRP_CLASS, deviceClass).set(SPDRP_DEVICEDESC, description);
}

void PlugAndPlay::remove(DEVINST instance)
{
    devices.remove_if([&](const PnpDevice& device) { return device.instance == instance; });
}

PnpDevice* PlugAndPlay::find(DEVINST instance)
{
    for (PnpDevice& device : devices)
        if (device.instance == instance)
            return &device;
    return nullptr;
}

namespace calls {

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* classGuid, const char*, HWND, DWORD flags)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    const bool everyClass = flags == (DIGCF_PRESENT | DIGCF_ALLCLASSES | DIGCF_DEVICEINTERFACE);
    // The GUID is read only when the flags are DIGCF_PRESENT alone, so a request for every class
    // may pass null for it.
    const bool scsiAdapters =
        flags == DIGCF_PRESENT && hex(bytesOf(*classGuid)) == "7B E9 36 4D 25 E3 CE 11 BF C1 08 00 2B E1 03 18";
    if (!everyClass && !scsiAdapters)
        server.complain("an unexpected device information set was asked for");
    if (!server.allows("SetupDiGetClassDevsA"))
        return INVALID_HANDLE_VALUE;

    PnpDeviceSet set;
    for (const PnpDevice& device : server.pnp.devices) {
        const auto deviceClass = device.properties.find(SPDRP_CLASS);
        // A device without a class is left out of the adapter set. The stored text ends in a null,
        // so the name it is compared with needs one too.
        if (everyClass || (deviceClass != device.properties.end() && deviceClass->second == terminated("SCSIAdapter")))
            set.members.push_back(device.instance);
    }
    return server.openHandle("device information set", set);
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO set)
{
    return Server::current().closeHandle<PnpDeviceSet>(set);
}

BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD index, SP_DEVINFO_DATA* device)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    const auto* set = server.stateOf<PnpDeviceSet>(handle);
    if (device->cbSize != sizeof *device)
        server.complain("SP_DEVINFO_DATA does not give its size");
    if (!set || index >= set->members.size())
        return failWith(ERROR_NO_MORE_ITEMS);
    if (!server.allows("SetupDiEnumDeviceInfo"))
        return FALSE;
    device->DevInst = set->members[index];
    return TRUE;
}

BOOL WINAPI SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, SP_DEVINFO_DATA* data, DWORD property, DWORD*, BYTE* buffer,
                                              DWORD size, DWORD* required)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    const PnpDevice* device = server.stateOf<PnpDeviceSet>(set) ? server.pnp.find(data->DevInst) : nullptr;
    if (!device)
        return failWith(ERROR_FILE_NOT_FOUND);
    if (!device->properties.contains(property))
        return failWith(ERROR_INVALID_DATA);

    // The size is reported before it is checked, so a caller can ask with a size of 0, learn that
    // "hdc" takes 4 bytes, and call again with a large enough buffer.
    const Bytes& value = device->properties.at(property);
    *required = static_cast<DWORD>(value.size());
    if (size < value.size())
        return failWith(ERROR_INSUFFICIENT_BUFFER);
    if (!server.allows("SetupDiGetDeviceRegistryPropertyA"))
        return FALSE;
    std::copy(value.begin(), value.end(), buffer);
    return TRUE;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* data, const GUID* interfaceClass, DWORD index,
                                        SP_DEVICE_INTERFACE_DATA* found)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    if (found->cbSize != sizeof *found)
        server.complain("SP_DEVICE_INTERFACE_DATA does not give its size");
    if (hex(bytesOf(*interfaceClass)) != "07 63 F5 53 BF B6 D0 11 94 F2 00 A0 C9 1E FB 8B")
        server.complain("interfaces other than a disk's were asked for");

    const PnpDevice* device = server.stateOf<PnpDeviceSet>(set) ? server.pnp.find(data->DevInst) : nullptr;
    // Running past the last interface gives the error that ends a caller's loop. A closed set or a
    // removed device ends it in the same way.
    if (!device || index >= device->diskInterfaces.size())
        return failWith(ERROR_NO_MORE_ITEMS);
    if (!server.allows("SetupDiEnumDeviceInterfaces"))
        return FALSE;
    // Packs what the detail call needs into one number: instance 5 and index 2 give 0x502, which
    // that call splits back into 5 and 2. The index has eight bits, so a device can have at most
    // 256 interfaces before they run into the instance.
    found->Reserved = device->instance << 8 | index;
    return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* deviceInterface,
                                             SP_DEVICE_INTERFACE_DETAIL_DATA_A* detail, DWORD size, DWORD* required,
                                             SP_DEVINFO_DATA*)
{
    // The path follows the four bytes of cbSize directly, whatever the padding at the end of the
    // structure.
    constexpr size_t kPathOffset = 4;
    // The fixed part is cbSize and one character: 5 bytes when packed for 32 bits, and 8 with the
    // padding of 64 bits.
    constexpr DWORD kFixedSize = sizeof(void*) == 4 ? 5 : 8;

    Server& server = Server::current();
    const auto guard = server.lock();
    const auto instance = static_cast<DEVINST>(deviceInterface->Reserved >> 8);
    const size_t index = deviceInterface->Reserved & 0xFF;
    const PnpDevice* device = server.stateOf<PnpDeviceSet>(set) ? server.pnp.find(instance) : nullptr;
    if (!device || index >= device->diskInterfaces.size())
        return failWith(ERROR_FILE_NOT_FOUND);

    const Bytes path = terminated(device->diskInterfaces[index]);
    if (required)
        *required = static_cast<DWORD>(kPathOffset + path.size());
    // Checked before detail is touched, so a call that only asks for the size may pass null there.
    // A path of 10 characters needs 4 + 11 = 15 bytes.
    if (size < kPathOffset + path.size())
        return failWith(ERROR_INSUFFICIENT_BUFFER);
    if (detail->cbSize != kFixedSize)
        server.complain("SP_DEVICE_INTERFACE_DETAIL_DATA_A does not give the size of its fixed part");
    if (!server.allows("SetupDiGetDeviceInterfaceDetailA"))
        return FALSE;
    std::copy(path.begin(), path.end(), reinterpret_cast<uint8_t*>(detail) + kPathOffset);
    return TRUE;
}

CONFIGRET WINAPI CM_Get_Parent(DEVINST* parent, DEVINST instance, ULONG)
{
    Server& server = Server::current();
    const auto guard = server.lock();
    const PnpDevice* device = server.pnp.find(instance);
    if (!device || device->parent == 0)
        return CR_NO_SUCH_DEVNODE;
    // Written even when the call is made to fail, to catch a caller that does not look at the result.
    *parent = device->parent;
    return server.allows("CM_Get_Parent") ? CR_SUCCESS : CR_NO_SUCH_DEVNODE;
}

} // namespace calls
} // namespace sim
