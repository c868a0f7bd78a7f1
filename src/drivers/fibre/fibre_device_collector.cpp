#include "drivers/fibre/fibre_device_collector.h"

#include "base/text.h"
#include "chain/requesting_device.h"
#include "hardware/default_fibre_remote_controller.h"
#include "hardware/default_fibre_switch.h"

namespace Driver {

FibreDeviceCollector::Outcome FibreDeviceCollector::offer(const FibreTarget& target)
{
    const InquiryData& inquiry = target.inquiry;
    if (inquiry.deviceType() == InquiryData::kEnclosureServices)
        return add<Hardware::DefaultFibreSwitch>(target) ? Outcome::kSwitch : Outcome::kNoAddress;

    if (const auto vendor = charactersOf(inquiry.vendorId); vendor != "VORTEL  " && vendor != "QX      ")
        return Outcome::kForeignVendor;
    if (inquiry.deviceType() != InquiryData::kArrayController)
        return Outcome::kNotAController;
    return add<Hardware::DefaultFibreRemoteController>(target) ? Outcome::kController : Outcome::kNoAddress;
}

template <class Node>
bool FibreDeviceCollector::add(const FibreTarget& target)
{
    const auto address =
        requestFibreAddress(m_port, {byteOf(target.bus, 0), byteOf(target.target, 0), byteOf(target.lun, 0)});
    if (address)
        append(m_list, makeDevice<Node, CV_OBJ_REMOTE_DEVICE>(
                           makeProperty<RemoteDeviceProperty>(m_port.port(), *address), m_adapter.getSelf()));
    return address.has_value();
}

std::string FibreDeviceCollector::describe(uint32_t number, const FibreTarget& target) const
{
    const InquiryData& inquiry = target.inquiry;
    return formatText("(% 3d) VendorId: %s ProductId: %s Rev: %s SCSI port: % 2d BTL: <%02X:%02X:%02X>", number,
                      textOf(inquiry.vendorId).c_str(), textOf(inquiry.productId).c_str(),
                      textOf(inquiry.revision).c_str(), m_port.port(), target.bus, target.target, target.lun);
}

} // namespace Driver
