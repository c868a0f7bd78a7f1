#include "hardware/default_fibre_remote_controller.h"

#include "base/text.h"
#include "chain/requesting_device.h"
#include "hardware/c5_scsi_interface_adaptor.h"
#include "hardware/fibre_lun.h"

#include <cstddef>

namespace Hardware {

namespace {

// Where an enclosure sits inside the array.
struct RemoteControllerProperty : MemoryManaged {
    RemoteControllerProperty(uint8_t bus, uint8_t target) : m_bus(bus), m_target(target) {}

    const uint8_t m_bus;
    const uint8_t m_target;
};

// An enclosure numbers its drives for itself. As a unit of the array, that number is some other drive.
bool isInEnclosure(RequestChainNode* drive)
{
    return drive->findInChain<DefaultRemoteController>() != nullptr;
}

} // namespace

CORVANE_STATUS DefaultFibreRemoteController::discover(void*, CORVANE_OBJECT_TYPE childType, DeviceList* list)
{
    if (childType != CV_OBJ_REMOTE_DEVICE)
        return DefaultBmicController::discover(nullptr, childType, list);
    discoverEnclosures(list);
    return kCVSInfoNoErr;
}

void DefaultFibreRemoteController::discoverEnclosures(DeviceList* list)
{
    const ScsiInquiry array(*this);
    if (!array.ok() || !array->productIsOneOf({"QRT4100         ", "QRT CONTROLLER  "}))
        return;

    for (uint8_t bus = 0; bus < C5ScsiInterfaceAdaptor::kBuses; ++bus) {
        for (uint8_t target = 0; target < C5ScsiInterfaceAdaptor::kTargetsPerBus; ++target) {
            C5ScsiInterfaceAdaptor tunnel(*this, bus, target);
            const ScsiInquiry inquiry(tunnel);
            if (!inquiry.ok() || !inquiry->productIsOneOf({"U320/SATA SHELF9", "KESTORIN 7Q     "}))
                continue;

            auto* enclosure =
                new DefaultRemoteController(makeProperty<RemoteControllerProperty>(bus, target), getSelf());
            RequestChainNodePtr node(enclosure);
            enclosure->setProductId(charactersOf(inquiry->productId));
            append(list,
                   std::make_unique<RequestingDevice<DefaultRemoteController, CV_OBJ_REMOTE_DEVICE>>(std::move(node)));
        }
    }
}

CORVANE_STATUS DefaultFibreRemoteController::read(DefaultRemoteController* enclosure, std::string* name)
{
    const auto* place = enclosure->getLocalProperty<RemoteControllerProperty>();
    *name = formatText("rctrl %d %d", place->m_bus, place->m_target);
    return kCVSInfoNoErr;
}

CORVANE_STATUS DefaultFibreRemoteController::read(void*, _CORVANE_REMOTE_DEVICE_INFO* info)
{
    constexpr uint8_t kOverFibreChannel = 4;
    const auto status = describeArray(kOverFibreChannel, info);

    // Callers expect the names here, although they cover most of the serial number.
    constexpr size_t kNamesOffset = offsetof(_CORVANE_REMOTE_DEVICE_INFO, controllerIndex);
    _CORVANE_FIBRE_DEVICE_INFO names{};
    static_assert(kNamesOffset == 30 && kNamesOffset + sizeof names <= sizeof *info);
    if (forward<ReadOp<DefaultFibreRemoteController, _CORVANE_FIBRE_DEVICE_INFO>>(this, &names) == kCVSInfoNoErr)
        copyBytes(reinterpret_cast<uint8_t*>(info) + kNamesOffset, &names, sizeof names);
    return status.value_or(kCVSErrDriver);
}

CORVANE_STATUS DefaultFibreRemoteController::read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info)
{
    return readScsiAddressingInfo(info);
}

CORVANE_STATUS DefaultFibreRemoteController::sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request)
{
    ScsiRequestStruct wrapped{direction, request};
    return sendToUnit({}, &wrapped);
}

CORVANE_STATUS DefaultFibreRemoteController::write(DefaultRemoteController* enclosure, ScsiRequestStruct* scsi)
{
    const auto* place = enclosure->getLocalProperty<RemoteControllerProperty>();
    return C5ScsiInterfaceAdaptor(*this, place->m_bus, place->m_target).sendScsi(scsi->direction, scsi->request);
}

CORVANE_STATUS DefaultFibreRemoteController::write(DefaultLogicalDrive* drive, ScsiRequestStruct* scsi)
{
    // Unit 0 is the controller, so the drives count from 1 and one byte has no room for drive 255.
    const uint32_t unit = drive->driveNumber() + 1;
    if (isInEnclosure(drive) || unit > 0xFF)
        return kCVSErrNotSupported;
    return sendToUnit({0, byteOf(unit, 0)}, scsi);
}

CORVANE_STATUS DefaultFibreRemoteController::write(DefaultPhysicalDrive* drive, ScsiRequestStruct* scsi)
{
    return sendByBusAndTarget(drive, scsi);
}

CORVANE_STATUS DefaultFibreRemoteController::write(DefaultTapeDrive* drive, ScsiRequestStruct* scsi)
{
    return sendByBusAndTarget(drive, scsi);
}

template <class Drive>
CORVANE_STATUS DefaultFibreRemoteController::sendByBusAndTarget(Drive* drive, ScsiRequestStruct* scsi)
{
    _CORVANE_SCSI_ADDRESSING_INFO address{};
    if (isInEnclosure(drive) || forward<ReadOp<Drive, _CORVANE_SCSI_ADDRESSING_INFO>>(drive, &address) != kCVSInfoNoErr)
        return kCVSErrNotSupported;
    return sendToUnit({static_cast<uint8_t>(address.bus + 1), address.target}, scsi);
}

CORVANE_STATUS DefaultFibreRemoteController::sendToUnit(const LunAddress& lun, ScsiRequestStruct* scsi)
{
    FibreLun unit{this, lun};
    return forward<WriteOp<FibreLun, ScsiRequestStruct>>(&unit, scsi);
}

} // namespace Hardware
