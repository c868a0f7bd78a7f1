#pragma once

#include "base/corvane_mutex.h"
#include "model/corvane_api_interface.h"
#include "model/corvane_device_class.h"
#include "model/corvane_event_source.h"
#include "model/owned_device_list.h"

#include <map>
#include <memory>

// The top of the tree, which a null handle stands for. Its classes never change once it is built.
class CorvaneRoot final : public CorvaneAPIInterface, private CorvaneEventSource {
public:
    // The process's root. The first call starts the library.
    static CorvaneRoot* instance();
    static void destroyInstance();

    // Makes one class for each class type that the discoverers report.
    explicit CorvaneRoot(OwnedDeviceList discoverers);

    CORVANE_STATUS openObject(uint32_t typeAndFlags, CorvaneAPIInterface** out) override;
    CORVANE_STATUS enumObject(uint32_t typeAndFlags, uint32_t index, CorvaneAPIInterface** out) override;
    CORVANE_STATUS getObjectInfo(uint32_t code, uint32_t arg, void* buffer, uint32_t* size) override;
    CORVANE_STATUS controlObject(uint32_t code, uint32_t arg, void* buffer, uint32_t* size) override;
    CORVANE_STATUS setObjectInfo(uint32_t code, void* buffer, uint32_t* size) override;
    CorvaneAPIInterface* findObject(const std::string& deviceText) override;

private:
    bool onChange(Entry* entry) override;

    template <class Change, class Event>
    void poll(Entry* entry);

    static inline CorvaneMutex s_mutex;
    static inline CorvaneRoot* s_instance = nullptr;

    std::map<CORVANE_OBJECT_TYPE, std::unique_ptr<CorvaneDeviceClass>> m_deviceClasses;
};
