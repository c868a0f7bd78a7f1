// Callers are compiled against these layouts, so none of them may ever move.

#include <corvane/corvane.h>

#include <cstddef>

static_assert(sizeof(_CORVANE_OBJECT_INFO) == 12);
static_assert(offsetof(_CORVANE_OBJECT_INFO, classType) == 4);
static_assert(offsetof(_CORVANE_OBJECT_INFO, kind) == 8);

static_assert(sizeof(_CORVANE_HOST_DEVICE_INFO) == 617);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, slotInfoKind) == 4);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, slotNumber) == 8);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, slotInfoRest) == 10);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, boardId) == 20);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, pciClassCode) == 24);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, boardIdSwapped) == 28);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, pciSegment) == 32);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, pciBus) == 34);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, pciDevice) == 35);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, pciFunction) == 36);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, serialNumber) == 37);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, firmwareVersion) == 101);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, romVersion) == 357);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, bladeSlot) == 613);
static_assert(offsetof(_CORVANE_HOST_DEVICE_INFO, failureReason) == 615);

static_assert(sizeof(_CORVANE_FIBRE_DEVICE_INFO) == 24);
static_assert(offsetof(_CORVANE_FIBRE_DEVICE_INFO, wwn2) == 8);
static_assert(offsetof(_CORVANE_FIBRE_DEVICE_INFO, flags) == 16);
static_assert(offsetof(_CORVANE_FIBRE_DEVICE_INFO, reserved) == 20);

static_assert(sizeof(_CORVANE_VERSION_INFO) == 17);
static_assert(offsetof(_CORVANE_VERSION_INFO, deviceValue) == 4);
static_assert(offsetof(_CORVANE_VERSION_INFO, reserved) == 8);

static_assert(sizeof(_CORVANE_SCSI_ADDRESSING_INFO) == 3);
static_assert(offsetof(_CORVANE_SCSI_ADDRESSING_INFO, target) == 1);
static_assert(offsetof(_CORVANE_SCSI_ADDRESSING_INFO, lun) == 2);

static_assert(sizeof(_CORVANE_PRESENCE_INFO) == 1);

static_assert(sizeof(_CORVANE_REMOTE_DEVICE_INFO) == 72);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, attachment) == 2);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, vendorId) == 3);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, productId) == 11);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, reserved0) == 27);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, controllerIndex) == 30);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, reserved1) == 31);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, serialNumber) == 32);
static_assert(offsetof(_CORVANE_REMOTE_DEVICE_INFO, lunAddress) == 64);

static_assert(sizeof(_CORVANE_DRIVE_INFO) == 323);
static_assert(offsetof(_CORVANE_DRIVE_INFO, flags) == 24);
static_assert(offsetof(_CORVANE_DRIVE_INFO, uniqueId) == 26);
static_assert(offsetof(_CORVANE_DRIVE_INFO, productId) == 42);
static_assert(offsetof(_CORVANE_DRIVE_INFO, enclosureWwid) == 58);
static_assert(offsetof(_CORVANE_DRIVE_INFO, isExternal) == 66);
static_assert(offsetof(_CORVANE_DRIVE_INFO, reserved) == 67);

static_assert(sizeof(_CORVANE_DISK_EXTENT_INFO) == 280);
static_assert(offsetof(_CORVANE_DISK_EXTENT_INFO, startingOffset) == 4);
static_assert(offsetof(_CORVANE_DISK_EXTENT_INFO, extentLength) == 12);
static_assert(offsetof(_CORVANE_DISK_EXTENT_INFO, nameCount) == 20);
static_assert(offsetof(_CORVANE_DISK_EXTENT_INFO, names) == 24);

static_assert(sizeof(_CORVANE_BMIC_INFO) == 4);

static_assert(sizeof(_CORVANE_FIBRE_HBA_INFO) == 1608);

static_assert(sizeof(_CORVANE_SCSI_LUN_INFO) == 8);

static_assert(sizeof(_CORVANE_LVMNODE_INFO) == 256);

static_assert(sizeof(_CORVANE_NONTX_PHYS_DRV_INFO) == 629);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, bus) == 1);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, reserved1) == 2);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, target) == 4);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, lun) == 5);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, driveType) == 6);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, devicePath) == 7);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, deviceDescription) == 37);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, friendlyName) == 293);
static_assert(offsetof(_CORVANE_NONTX_PHYS_DRV_INFO, locationInformation) == 549);

static_assert(sizeof(_CORVANE_NONTX_HOST_DEVICE_INFO) == 325);
static_assert(offsetof(_CORVANE_NONTX_HOST_DEVICE_INFO, pciDevice) == 1);
static_assert(offsetof(_CORVANE_NONTX_HOST_DEVICE_INFO, pciFunction) == 2);
static_assert(offsetof(_CORVANE_NONTX_HOST_DEVICE_INFO, reserved) == 3);
static_assert(offsetof(_CORVANE_NONTX_HOST_DEVICE_INFO, deviceDescription) == 5);
static_assert(offsetof(_CORVANE_NONTX_HOST_DEVICE_INFO, friendlyName) == 85);

static_assert(sizeof(_CORVANE_REG_NEW_DISK) == 10);

static_assert(sizeof(_CORVANE_DEREG_NEW_DISK) == 2);

static_assert(sizeof(_CORVANE_DEREG_EVENT) == 8);
static_assert(offsetof(_CORVANE_DEREG_EVENT, context) == 4);

static_assert(sizeof(_CORVANE_TIME_STAMP) == 16);
static_assert(offsetof(_CORVANE_TIME_STAMP, month) == 2);
static_assert(offsetof(_CORVANE_TIME_STAMP, day) == 4);
static_assert(offsetof(_CORVANE_TIME_STAMP, hour) == 6);
static_assert(offsetof(_CORVANE_TIME_STAMP, minute) == 8);
static_assert(offsetof(_CORVANE_TIME_STAMP, second) == 10);
static_assert(offsetof(_CORVANE_TIME_STAMP, seconds) == 12);

// The rest hold pointers, and are wider in the 64-bit test builds.
#if __SIZEOF_POINTER__ == 4

static_assert(sizeof(_CORVANE_XML_REPORT) == 8);
static_assert(offsetof(_CORVANE_XML_REPORT, text) == 4);

static_assert(sizeof(_CORVANE_REG_EVENT) == 16);
static_assert(offsetof(_CORVANE_REG_EVENT, period) == 4);
static_assert(offsetof(_CORVANE_REG_EVENT, callback) == 8);
static_assert(offsetof(_CORVANE_REG_EVENT, context) == 12);

static_assert(sizeof(_CORVANE_EVENT_TOPOLOGY_CHANGE) == 20);
static_assert(offsetof(_CORVANE_EVENT_TOPOLOGY_CHANGE, handle) == 16);

static_assert(sizeof(_CORVANE_EVENT_FIRMWARE_EVENT) == 28);
static_assert(offsetof(_CORVANE_EVENT_FIRMWARE_EVENT, handle) == 16);
static_assert(offsetof(_CORVANE_EVENT_FIRMWARE_EVENT, length) == 20);
static_assert(offsetof(_CORVANE_EVENT_FIRMWARE_EVENT, data) == 24);

static_assert(sizeof(_CORVANE_BMIC_REQUEST) == 34);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, parameter) == 1);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, unit) == 5);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, buffer) == 7);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, bufferLength) == 11);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, timeout) == 15);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, sense) == 19);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, senseLength) == 23);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, scsiStatus) == 27);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, commandStatus) == 28);
static_assert(offsetof(_CORVANE_BMIC_REQUEST, transferLength) == 30);

static_assert(sizeof(_CORVANE_SCSI_REQUEST) == 32);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, cdbLength) == 4);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, data) == 5);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, dataLength) == 9);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, controlFlags) == 13);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, timeout) == 17);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, scsiStatus) == 21);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, sense) == 22);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, senseLength) == 26);
static_assert(offsetof(_CORVANE_SCSI_REQUEST, commandStatus) == 30);

static_assert(sizeof(_CORVANE_SYSTEM_EV_REQUEST) == 12);
static_assert(offsetof(_CORVANE_SYSTEM_EV_REQUEST, value) == 4);
static_assert(offsetof(_CORVANE_SYSTEM_EV_REQUEST, length) == 8);

static_assert(sizeof(_CORVANE_CSMI_REQUEST) == 12);
static_assert(offsetof(_CORVANE_CSMI_REQUEST, bufferLength) == 4);
static_assert(offsetof(_CORVANE_CSMI_REQUEST, returnCode) == 8);

static_assert(sizeof(_CORVANE_PASSTHRU_REQUEST) == 40);
static_assert(offsetof(_CORVANE_PASSTHRU_REQUEST, request) == 8);

#endif
