#pragma once

#include "chain/request_chain_node.h"
#include "hardware/bmic_replies.h"
#include "hardware/scsi_commands.h"

#include <array>
#include <optional>
#include <string>

namespace Hardware {

// A volume of an array.
class DefaultLogicalDrive final : public RequestChainNode,
                                  public ReadOp<void, std::string>,
                                  public ReadOp<void, _CORVANE_SCSI_ADDRESSING_INFO>,
                                  public ReadOp<void, _CORVANE_BMIC_INFO> {
public:
    using ProductId = std::array<uint8_t, 16>;
    using Wwid = std::array<uint8_t, 8>;

    // What is known of a volume that lives in an external array.
    struct External {
        ProductId productId;
        Wwid enclosureWwid;
        LunAddress lunAddress;
    };

    DefaultLogicalDrive(RequestChainNodePtr parent, uint32_t driveNumber, const UniqueId& uniqueId,
                        const std::optional<External>& external = std::nullopt);

    // An external drive's number is only its place in the list that found it, and addresses nothing.
    uint32_t driveNumber() const { return m_driveNumber; }
    const UniqueId& getUniqueId() const { return m_uniqueId; }
    bool isExternal() const { return m_external; }

    // All zero for a local drive.
    const ProductId& getProductId() const { return m_details.productId; }
    const Wwid& getEnclosureWwid() const { return m_details.enclosureWwid; }
    const LunAddress& lunAddress() const { return m_details.lunAddress; }

    CORVANE_STATUS read(void*, std::string* name) override;
    CORVANE_STATUS read(void*, _CORVANE_SCSI_ADDRESSING_INFO* info) override;
    CORVANE_STATUS read(void*, _CORVANE_BMIC_INFO* info) override;

private:
    const uint32_t m_driveNumber;
    const UniqueId m_uniqueId;
    const bool m_external;
    const External m_details;
};

} // namespace Hardware
