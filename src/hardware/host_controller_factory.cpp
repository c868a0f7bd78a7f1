#include "hardware/host_controller_factory.h"

#include "base/log.h"
#include "chain/requesting_device.h"
#include "hardware/default_dravon_hba.h"
#include "hardware/default_host_controller.h"
#include "hardware/default_non_tolvix_controller.h"
#include "hardware/default_pellix_hba.h"
#include "hardware/default_sas_host_controller.h"

using namespace Hardware;

std::unique_ptr<ManageableDevice> HostControllerFactory::create(ScsiDevice& controller,
                                                                const CountedPtr<MemoryManaged>& property,
                                                                const RequestChainNodePtr& parent)
{
    const ScsiInquiry inquiry(controller);
    if (!inquiry.ok()) {
        CV_LOG("HostControllerFactory::create..SCSI Inquiry Failed");
        return nullptr;
    }
    if (inquiry->deviceType() != InquiryData::kArrayController)
        return nullptr;

    auto* probe = new DefaultSasHostController(property, parent);
    RequestChainNodePtr node(probe);
    const std::optional<bool> isSas = probe->isSas();
    if (isSas.value_or(false))
        return std::make_unique<RequestingDevice<DefaultSasHostController, CV_OBJ_HOST_CONTROLLER>>(std::move(node));
    return makeDevice<DefaultHostController, CV_OBJ_HOST_CONTROLLER>(property, parent, !isSas.has_value());
}

std::unique_ptr<ManageableDevice> HostControllerFactory::createDravonHba(const CountedPtr<MemoryManaged>& property,
                                                                         const RequestChainNodePtr& parent)
{
    return makeDevice<DefaultDravonHba, CV_OBJ_HOST_CONTROLLER>(property, parent);
}

std::unique_ptr<ManageableDevice> HostControllerFactory::createPellixHba(const CountedPtr<MemoryManaged>& property,
                                                                         const RequestChainNodePtr& parent)
{
    return makeDevice<DefaultPellixHba, CV_OBJ_HOST_CONTROLLER>(property, parent);
}

std::unique_ptr<ManageableDevice> HostControllerFactory::createNonTolvixController(RequestChainNodePtr node)
{
    return std::make_unique<RequestingDevice<DefaultNonTolvixController, CV_OBJ_NONTX_CONTROLLER>>(std::move(node));
}
