#include "sim/devices/ciss_controller.h"

namespace sim {

namespace {

template <class Target>
Target& attach(std::list<CissController::Attachment>& list, std::string_view lun, std::string_view id)
{
    const auto target = std::make_shared<Target>();
    list.push_back({bytes(lun), bytes(id), target});
    list.back().id.resize(16);
    return *target;
}

ScsiResult reportLuns(const std::list<CissController::Attachment>& attachments, const Bytes& cdb, Bytes& data)
{
    require(cdb.size() == 12 && bigEndian(cdb, 6, 4) == data.size(), "an allocation length that matches the transfer");
    const bool isExtended = cdb[1] == 0x01 || cdb[1] == 0x02;
    const bool controllersOnly = cdb[1] == 0x40;

    Bytes reply(8);
    for (const auto& [lun, id, target] : attachments) {
        if (controllersOnly && target->deviceType != 0x0C)
            continue;
        reply.insert(reply.end(), lun.begin(), lun.end());
        if (isExtended)
            reply.insert(reply.end(), id.begin(), id.end());
    }
    putBigEndian(reply, 0, 4, reply.size() - 8);
    reply[4] = cdb[1];
    transfer(data, reply);
    return {.commandStatus = 2}; // a data underrun
}

} // namespace

CissController::CissController(Generation generation)
{
    configuration.controllerClass = 4;
    firmware.isSas = generation == kSas;
    nobody.verdict = ScsiResult{.commandStatus = 4}; // the controller's own word that the command was invalid
}

ArrayFirmware& CissController::addExternalArray(std::string_view lun)
{
    auto& array = attach<ArrayFirmware>(physicalLuns, lun, "");
    array.isSas = firmware.isSas;
    array.product = firmware.isSas ? "QRT7730xb" : "QRT500";
    return array;
}

ScsiTarget& CissController::addEnclosure(std::string_view lun, std::string_view wwid)
{
    auto& enclosure = attach<ScsiTarget>(physicalLuns, lun, wwid);
    enclosure.deviceType = 0x0D;
    return enclosure;
}

ScsiTarget& CissController::addExternalVolume(std::string_view lun, std::string_view uniqueId)
{
    auto& volume = attach<ScsiTarget>(externalVolumes, lun, uniqueId);
    volume.product = "QRT2300sa";
    volume.uniqueId = externalVolumes.back().id;
    return volume;
}

bool CissController::miniport(const std::string& signature, uint32_t controlCode, Bytes& buffer)
{
    if (signature == "VTLCSMI" && controlCode == 2) {
        configuration.writeTo(buffer);
    } else if (signature == "VTLCSMI" && controlCode == 3) {
        putLittleEndian(buffer, 28, 4, status);
        putLittleEndian(buffer, 36, 2, failureReason);
    } else if (signature == "VTLCISS" && controlCode == 2) {
        commandWithData(buffer);
    } else if (signature == "VTLCISS" && controlCode == 4) {
        require(buffer.size() == 148, "148 bytes for a command without data");
        Bytes none;
        putLittleEndian(buffer, 52, 2, execute(slice(buffer, 28, 8), slice(buffer, 36, 16), none).commandStatus);
    } else if (signature.starts_with("CSMI") && firmware.isSas) {
        if (controlCode == 2 && buffer.size() >= 196)
            configuration.writeTo(buffer);
    } else {
        return false;
    }
    return true;
}

void CissController::commandWithData(Bytes& buffer)
{
    const uint32_t direction = littleEndian(buffer, 56, 4);
    require(buffer.size() > 148, "a data area");
    require(buffer[38] <= 16, "a CDB of at most 16 bytes");
    require(direction == 1 || direction == 2 || direction == 4, "a defined direction");

    Bytes data = slice(buffer, 148, buffer.size() - 148);
    const ScsiResult result = execute(slice(buffer, 28, 8), slice(buffer, 40, buffer[38]), data);
    buffer[76] = result.scsiStatus;
    putLittleEndian(buffer, 78, 2, result.commandStatus);
    put(buffer, 92, result.sense);
    if (direction == 1)
        put(buffer, 148, data);
}

ScsiResult CissController::execute(const Bytes& lun, const Bytes& cdb, Bytes& data)
{
    ScsiTarget& target = targetAt(lun);
    const bool isReport = !cdb.empty() && (cdb[0] == 0xC2 || cdb[0] == 0xC3);
    if (isReport && target.deviceType == 0x0C && !target.verdict)
        return reportLuns(cdb[0] == 0xC2 ? externalVolumes : physicalLuns, cdb, data);
    return target.execute(cdb, data);
}

ScsiTarget& CissController::targetAt(const Bytes& lun)
{
    if (lun == Bytes(8))
        return firmware;
    for (const auto* list : {&physicalLuns, &externalVolumes})
        for (const Attachment& attachment : *list)
            if (attachment.lun == lun)
                return *attachment.target;
    if (lun[3] != 0x40)
        return anyDrive;

    // A logical drive: byte 2 is its external array's box, bytes 4 to 7 are that array's own, and a SAS array
    // numbers its drives from 1. An address that no array holds, such as that of a volume gone, finds nobody.
    const Bytes lowerLevels = slice(lun, 4, 4);
    ArrayFirmware* array = lun[2] == 0 && lowerLevels == Bytes(4) ? &firmware : nullptr;
    for (const Attachment& attachment : physicalLuns)
        if (auto* external = dynamic_cast<ArrayFirmware*>(attachment.target.get()))
            if (lun[2] != 0 && lun[2] == (attachment.lun[3] & 0x3F) && lowerLevels == slice(attachment.lun, 4, 4))
                array = external;
    if (!array)
        return nobody;
    const auto drive =
        array->logicalDrives.find(littleEndian(lun, 0, 2) - (array != &firmware && array->isSas ? 1 : 0));
    return drive == array->logicalDrives.end() ? anyDrive : drive->second;
}

} // namespace sim
