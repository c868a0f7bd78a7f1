#include "model/discoverer_loader.h"

#include "base/log.h"
#include "chain/requesting_device.h"
#include "drivers/ciss/default_windows_ciss_driver.h"
#include "drivers/fibre/default_windows_dravon_driver.h"
#include "drivers/nonarray/default_windows_non_tolvix.h"
#include "drivers/sas/default_windows_pellix_driver.h"
#include "hwinterface/load_discoverers.h"

namespace {

template <class D>
void loadDiscoverer(DeviceList* pResult)
{
    bool isDiscovererValid = false;
    auto discoverer = makeDevice<D, CV_OBJ_NONE>(&isDiscovererValid);

    CV_LOG_PLAIN("");
    CV_LOG("Discoverer attempted to load...");
    CV_LOG("   Module: ", discoverer->name());
    CV_LOG("   Result: ", isDiscovererValid ? "Successful" : "Failed");
    CV_LOG_PLAIN("");

    if (isDiscovererValid)
        append(pResult, std::move(discoverer));
}

void loadDiscoverers(DeviceList* pResult)
{
    CV_ASSERT(pResult);
    loadDiscoverer<Driver::DefaultWindowsCissDriver>(pResult);
    loadDiscoverer<Driver::DefaultWindowsDravonDriver>(pResult);
    loadDiscoverer<Driver::DefaultWindowsPellixDriver>(pResult);
    loadDiscoverer<Driver::DefaultWindowsNonTolvix>(pResult);
}

} // namespace

OwnedDeviceList DiscovererLoader::load()
{
    OwnedDeviceList discoverers;
    loadDiscoverers(&discoverers);
    I2CV3::loadDiscoverers(&discoverers);
    return discoverers;
}
