#pragma once

#include "chain/request_chain_node.h"
#include "chain/request_records.h"

namespace Hardware {

// An external array of either generation. Its commands go out through whichever node above it answers
// for devices of the concrete class Self.
template <class Generation, class Self>
class RemoteController : public Generation, public ReadOp<void, _CORVANE_REMOTE_DEVICE_INFO> {
public:
    using Generation::Generation;

    CORVANE_STATUS sendScsi(uint32_t direction, _CORVANE_SCSI_REQUEST* request) override
    {
        ScsiRequestStruct wrapped{direction, request};
        return askAbove<WriteOp>(&wrapped);
    }

    CORVANE_STATUS read(void*, _CORVANE_REMOTE_DEVICE_INFO* info) override
    {
        constexpr uint8_t kBehindHostController = 3;
        const auto status = this->describeArray(kBehindHostController, info);
        if (!status)
            return kCVSErrDriver;
        info->reserved1 = 0;
        askAbove<ReadOp>(info); // The host controller adds where the array is attached.
        return *status;
    }

protected:
    template <template <class, class> class Op, class S>
    CORVANE_STATUS askAbove(S* record)
    {
        return this->template forward<Op<Self, S>>(static_cast<Self*>(this), record);
    }
};

} // namespace Hardware
