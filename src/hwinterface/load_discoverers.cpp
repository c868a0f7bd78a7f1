#include "hwinterface/load_discoverers.h"

#include "hwinterface/csmi_command_group.h"
#include "hwinterface/interface_adapter.h"
#include "hwinterface/legacy_command_group.h"

namespace I2CV3 {

namespace {

// Stands for a command group as a whole, and finds its controllers.
class ControllerDiscoverer final : public ManageableDevice {
public:
    explicit ControllerDiscoverer(CommandGroupPtr group) : m_pCmdGroup(std::move(group)) {}

    CORVANE_OBJECT_TYPE objectType() override { return CV_OBJ_NONE; }
    CORVANE_OBJECT_TYPE classType() override { return CV_OBJ_HOST_ARRAY; }
    std::string name() override { return {}; }

    CORVANE_STATUS discover(CORVANE_OBJECT_TYPE childType, DeviceList* out) override
    {
        if (childType == CV_OBJ_HOST_CONTROLLER)
            InterfaceToHWMCV3::adapt(m_pCmdGroup, m_pCmdGroup->discoverControllers(), out);
        return kCVSInfoNoErr;
    }

private:
    CommandGroupPtr m_pCmdGroup;
};

} // namespace

void loadDiscoverers(DeviceList* pResult)
{
    CV_ASSERT(pResult);
    append(pResult, std::make_unique<ControllerDiscoverer>(std::make_shared<CsmiI2O>()));
    append(pResult, std::make_unique<ControllerDiscoverer>(std::make_shared<LegacyIoCtl>()));
}

} // namespace I2CV3
