#include "model/topology_configuration.h"

#include <algorithm>

namespace {

constexpr struct {
    CORVANE_OBJECT_TYPE type;
    const char* name;
} kTypeNames[] = {
    {CV_OBJ_ROOT, "Root"},
    {CV_OBJ_FIBRE_CHANNEL, "FibreChannel"},
    {CV_OBJ_HOST_ARRAY, "HostArray"},
    {CV_OBJ_HOST_SCSI, "HostSCSI"},
    {CV_OBJ_HOST_CONTROLLER, "HostController"},
    {CV_OBJ_REMOTE_DEVICE, "RemoteDevice"},
    {CV_OBJ_LOGICAL_DISK, "LogicalDisk"},
    {CV_OBJ_PHYSICAL_DISK, "PhysicalDisk"},
    {CV_OBJ_TAPE, "Tape"},
    {CV_OBJ_CHASSIS, "Chassis"},
    {CV_OBJ_DISK_EXTENT, "DiskExtent"},
    {CV_OBJ_LOGICAL_DISK_LOCAL, "LogicalDiskLocal"},
    {CV_OBJ_LOGICAL_DISK_EXTERNAL, "LogicalDiskExternal"},
    {CV_OBJ_FAILED_HOST_CONTROLLER, "FailedHostController"},
    {CV_OBJ_NONTX_CONTROLLER, "NonTolvixController"},
    {CV_OBJ_NONTX_PHYSICAL_DISK, "NonTolvixPhysicalDisk"},
};

constexpr CORVANE_OBJECT_TYPE kBelowRoot[] = {
    CV_OBJ_FIBRE_CHANNEL, CV_OBJ_HOST_ARRAY, CV_OBJ_HOST_SCSI, CV_OBJ_HOST_NONTX, CV_OBJ_NONTX_CONTROLLER,
};

constexpr CORVANE_OBJECT_TYPE kBelowTopObject[] = {
    CV_OBJ_HOST_CONTROLLER,
    CV_OBJ_NONTX_CONTROLLER,
    CV_OBJ_FAILED_HOST_CONTROLLER,
};

constexpr CORVANE_OBJECT_TYPE kBelowControllerClass[] = {
    CV_OBJ_HOST_CONTROLLER,
    CV_OBJ_REMOTE_DEVICE,
    CV_OBJ_LOGICAL_DISK,
    CV_OBJ_PHYSICAL_DISK,
    CV_OBJ_NONTX_PHYSICAL_DISK,
    CV_OBJ_TAPE,
    CV_OBJ_CHASSIS,
    CV_OBJ_DISK_EXTENT,
    CV_OBJ_LOGICAL_DISK_LOCAL,
    CV_OBJ_LOGICAL_DISK_EXTERNAL,
    CV_OBJ_FAILED_HOST_CONTROLLER,
    CV_OBJ_NONTX_CONTROLLER,
};

constexpr CORVANE_OBJECT_TYPE kBelowAdapterClass[] = {
    CV_OBJ_HOST_CONTROLLER,    CV_OBJ_REMOTE_DEVICE,         CV_OBJ_CHASSIS, CV_OBJ_LOGICAL_DISK,
    CV_OBJ_PHYSICAL_DISK,      CV_OBJ_NONTX_PHYSICAL_DISK,   CV_OBJ_TAPE,    CV_OBJ_DISK_EXTENT,
    CV_OBJ_LOGICAL_DISK_LOCAL, CV_OBJ_LOGICAL_DISK_EXTERNAL,
};

constexpr CORVANE_OBJECT_TYPE kBelowController[] = {
    CV_OBJ_REMOTE_DEVICE, CV_OBJ_LOGICAL_DISK,       CV_OBJ_PHYSICAL_DISK,         CV_OBJ_NONTX_PHYSICAL_DISK,
    CV_OBJ_TAPE,          CV_OBJ_LOGICAL_DISK_LOCAL, CV_OBJ_LOGICAL_DISK_EXTERNAL,
};

constexpr CORVANE_OBJECT_TYPE kBelowLogicalDisk[] = {CV_OBJ_DISK_EXTENT};

} // namespace

const char* TopologyConfiguration::typeName(CORVANE_OBJECT_TYPE type)
{
    for (const auto& row : kTypeNames)
        if (row.type == type)
            return row.name;
    return "";
}

std::span<const CORVANE_OBJECT_TYPE> TopologyConfiguration::children(CORVANE_OBJECT_TYPE parent)
{
    switch (parent) {
    case CV_OBJ_ROOT:
        return kBelowRoot;
    case CV_OBJ_NONE:
        return kBelowTopObject;
    case CV_OBJ_HOST_ARRAY:
    case CV_OBJ_HOST_NONTX:
        return kBelowControllerClass;
    case CV_OBJ_FIBRE_CHANNEL:
    case CV_OBJ_HOST_SCSI:
        return kBelowAdapterClass;
    case CV_OBJ_HOST_CONTROLLER:
    case CV_OBJ_NONTX_CONTROLLER:
    case CV_OBJ_REMOTE_DEVICE:
        return kBelowController;
    case CV_OBJ_LOGICAL_DISK:
    case CV_OBJ_LOGICAL_DISK_LOCAL:
    case CV_OBJ_LOGICAL_DISK_EXTERNAL:
        return kBelowLogicalDisk;
    default:
        return {};
    }
}

bool TopologyConfiguration::isChildType(CORVANE_OBJECT_TYPE parent, CORVANE_OBJECT_TYPE child)
{
    const auto types = children(parent);
    return std::find(types.begin(), types.end(), child) != types.end();
}

bool TopologyConfiguration::isDescendantType(CORVANE_OBJECT_TYPE parent, CORVANE_OBJECT_TYPE type)
{
    // A remote device can hold remote devices, which must not be followed for ever.
    const auto leadsToType = [&](auto child) { return child != parent && isDescendantType(child, type); };
    const auto types = children(parent);
    return isChildType(parent, type) || std::any_of(types.begin(), types.end(), leadsToType);
}

void TopologyConfiguration::initChildMap(CORVANE_OBJECT_TYPE parent, ObjectsByType* map)
{
    for (const CORVANE_OBJECT_TYPE type : children(parent))
        (*map)[type].clear();
}
