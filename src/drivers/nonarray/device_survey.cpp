#include "drivers/nonarray/device_survey.h"

#include "base/log.h"
#include "platform/device_info_set.h"

#include <array>
#include <cstdio>

using Hardware::PhysicalDriveProperty;

namespace Driver::NonArray {

namespace {

constexpr const char* kNoText = "<empty>";

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string getDeviceRegistryProperty(const DeviceInfoSet& set, const SP_DEVINFO_DATA& device, DWORD which)
{
    const DeviceInfoSet::Property property = set.property(device, which);
    return property.bytes.empty() ? kNoText : property.text();
}

// The three numbers of a location text. From the first one that is not where it belongs, they are 0.
std::array<uint8_t, 3> parseLocation(const std::string& location)
{
    const char* text = location.c_str();
    const char* format = nullptr;
    if (const size_t start = location.find("PCI bus"); start != std::string::npos) {
        text += start; // a slot's name may come first
        format = "PCI bus %d, device %d, function %d";
    } else if (contains(location, "Bus Number")) {
        format = "Bus Number %d, Target Id %d, LUN %d";
    } else if (contains(location, "Channel") && contains(location, "Target")) {
        format = "Channel %d, Target %d, Lun %d";
    } else {
        return {};
    }

    int numbers[3] = {};
    static_cast<void>(std::sscanf(text, format, &numbers[0], &numbers[1], &numbers[2]));
    return {static_cast<uint8_t>(numbers[0]), static_cast<uint8_t>(numbers[1]), static_cast<uint8_t>(numbers[2])};
}

void addDisk(const DeviceInfoSet& set, const SP_DEVINFO_DATA& device, DeviceSurvey* survey)
{
    PhysicalDriveProperty disk;
    disk.deviceInstance = device.DevInst;
    disk.description = getDeviceRegistryProperty(set, device, SPDRP_DEVICEDESC);
    disk.friendlyName = getDeviceRegistryProperty(set, device, SPDRP_FRIENDLYNAME);
    disk.objectName = getDeviceRegistryProperty(set, device, SPDRP_PHYSICAL_DEVICE_OBJECT_NAME);
    disk.location = getDeviceRegistryProperty(set, device, SPDRP_LOCATION_INFORMATION);

    const auto numbers = parseLocation(disk.location);
    disk.bus = numbers[0];
    disk.target = numbers[1];
    disk.lun = numbers[2];

    const auto paths = set.interfacePaths(device, DeviceInfoSet::kDiskInterface);
    disk.hasPath = !paths.empty();
    disk.devicePath = disk.hasPath ? paths.back() : kNoText;

    CV_LOG("Adding as Disk      : ", disk.description);
    survey->disks.push_back({DeviceInfoSet::parentOf(device), std::move(disk)});
}

void addController(const DeviceInfoSet& set, const SP_DEVINFO_DATA& device, DeviceSurvey* survey)
{
    HostCtrlProperty controller;
    controller.description = getDeviceRegistryProperty(set, device, SPDRP_DEVICEDESC);
    if (contains(controller.description, "Tolvix"))
        return; // the array drivers show it
    controller.friendlyName = getDeviceRegistryProperty(set, device, SPDRP_FRIENDLYNAME);

    const auto numbers = parseLocation(getDeviceRegistryProperty(set, device, SPDRP_LOCATION_INFORMATION));
    controller.pciBus = numbers[0];
    controller.pciDevice = numbers[1];
    controller.pciFunction = numbers[2];

    CV_LOG("Adding as controller: ", controller.description);
    survey->controllers.emplace(device.DevInst, std::move(controller));
}

} // namespace

std::vector<PhysicalDriveProperty> DeviceSurvey::disksOn(DEVINST controller) const
{
    std::vector<PhysicalDriveProperty> found;
    for (const Disk& disk : disks) {
        if (disk.parent == controller) {
            found.push_back(disk.property);
            found.back().driveNumber = static_cast<uint16_t>(found.size() - 1);
        }
    }
    return found;
}

DeviceSurvey surveyDevices()
{
    DeviceSurvey survey;

    // With DIGCF_ALLCLASSES the interface class filters nothing, which is how the controllers get in.
    const DeviceInfoSet set(DeviceInfoSet::kDiskInterface, DIGCF_PRESENT | DIGCF_ALLCLASSES | DIGCF_DEVICEINTERFACE);
    if (!set.isValid())
        return survey;

    for (DWORD index = 0; const auto device = set.device(index); ++index) {
        const std::string deviceClass = getDeviceRegistryProperty(set, *device, SPDRP_CLASS);
        if (deviceClass == "DiskDrive")
            addDisk(set, *device, &survey);
        else if (deviceClass == "hdc" || deviceClass == "SCSIAdapter" || deviceClass == "USB")
            addController(set, *device, &survey);
    }
    const DWORD error = GetLastError();
    survey.brokeOff = error != ERROR_SUCCESS && error != ERROR_NO_MORE_ITEMS;
    return survey;
}

} // namespace Driver::NonArray
