#pragma once

#include "chain/operating_system_services.h"

class TimeServiceImpl final : public OperatingSystem::TimeService {
public:
    TimeStamp now() override;
    uint32_t elapsedSeconds(const TimeStamp& since) override;
    bool sleepSeconds(int seconds) override;
};
