/* Prints this machine's storage as XML, with one readable line for each object. It changes nothing. */

#include <corvane/corvane.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int readInfo(CORVANE_HANDLE object, CORVANE_U32 code, void* record, CORVANE_U32 size)
{
    return CorvaneGetObjectInfo(object, code, 0, record, &size) == kCVSInfoNoErr;
}

/* Starts the next item of a line, and returns where it goes. */
static char* next(char* line)
{
    if (*line)
        strcat(line, ", ");
    return line + strlen(line);
}

/* A device's text may lack its NUL, end in blanks, or hold bytes that XML does not allow. */
static void addText(char* line, const char* field, size_t size)
{
    size_t length = 0, i;
    while (length < size && field[length])
        ++length;
    while (length > 0 && field[length - 1] == ' ')
        --length;
    if (length == 0)
        return;
    line = next(line);
    for (i = 0; i < length; ++i)
        line[i] = field[i] >= ' ' && field[i] <= '~' ? field[i] : '?';
}

static void addModel(char* line, CORVANE_HANDLE object, CORVANE_OBJECT_TYPE type)
{
    static const CORVANE_U8 inquiry[6] = {0x12, 0, 0, 0, 36, 0};
    char reply[36] = {0};
    CORVANE_SCSI_REQUEST request = {0};
    CORVANE_U32 size = sizeof request;
    CORVANE_NONTX_HOST_DEVICE_INFO controller;
    CORVANE_NONTX_PHYS_DRV_INFO disk;

    /* Windows knows the non-array devices, and a SATA disk would take a CDB for a task file. */
    if (type == CV_OBJ_NONTX_CONTROLLER && readInfo(object, CV_INFO_NONTX_HOST_DEVICE, &controller, sizeof controller))
        addText(line, controller.deviceDescription, sizeof controller.deviceDescription);
    if (type == CV_OBJ_NONTX_PHYSICAL_DISK) {
        if (readInfo(object, CV_INFO_NONTX_PHYS_DRV, &disk, sizeof disk)) {
            addText(line, disk.friendlyName, sizeof disk.friendlyName);
            addText(line, disk.locationInformation, sizeof disk.locationInformation);
        }
        return;
    }

    request.cdb = inquiry;
    request.cdbLength = sizeof inquiry;
    request.data = reply;
    request.dataLength = sizeof reply;
    if (CorvaneControlObject(object, CV_CTRL_SCSI, CV_DIRECTION_IN, &request, &size, 0) == kCVSInfoNoErr &&
        request.scsiStatus == 0)
        addText(line, reply + 16, 16);
}

static void CORVANE_CALL describe(CORVANE_HANDLE object, char* line)
{
    CORVANE_OBJECT_INFO info = {0};
    CORVANE_HOST_DEVICE_INFO host = {0};
    CORVANE_SCSI_ADDRESSING_INFO address = {0};
    CORVANE_SCSI_LUN_INFO lun = {{0}};
    CORVANE_DRIVE_INFO drive = {{0}};
    CORVANE_DISK_EXTENT_INFO extent = {0};
    const CORVANE_U8* b = lun.lunAddress;

    extent.nameCount = 1;
    if (readInfo(object, CV_INFO_DISK_EXTENT, &extent, sizeof extent)) {
        addText(line, extent.names[0], sizeof extent.names[0]);
        sprintf(next(line), "%lu MiB", (unsigned long)(extent.extentLength >> 20));
        return;
    }

    /* A controller of kind 4, CSMI or legacy, would answer with the model of its first drive. */
    readInfo(object, CV_INFO_OBJECT, &info, sizeof info);
    if (info.kind != 4)
        addModel(line, object, info.objectType);

    if (info.objectType != CV_OBJ_NONTX_CONTROLLER && readInfo(object, CV_INFO_HOST_DEVICE, &host, sizeof host)) {
        sprintf(next(line), "board %08X", host.boardId);
        if (host.slotNumber != 255)
            sprintf(next(line), "slot %u", host.slotNumber);
        if (host.failureReason != 0)
            sprintf(next(line), "failed with reason %u", host.failureReason);
    } else if (readInfo(object, CV_INFO_SCSI_LUN, &lun, sizeof lun)) {
        sprintf(next(line), "LUN %02X%02X%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    } else if (readInfo(object, CV_INFO_SCSI_ADDRESSING, &address, sizeof address)) {
        sprintf(next(line), "address %u:%u:%u", address.bus, address.target, address.lun);
    }

    if (readInfo(object, CV_INFO_DRIVE, &drive, sizeof drive))
        addText(line, drive.diskName, sizeof drive.diskName);
}

int main(void)
{
    CORVANE_XML_REPORT report = {describe, NULL};
    CORVANE_STATUS status = CorvaneInitStatus();
    CORVANE_U32 capacity = 0x10000, size;

    /* The library does not say how much room it needs, so offer more until the report fits. */
    while (status == kCVSInfoBufferTooSmall || (status == kCVSInfoNoErr && !report.text)) {
        free(report.text);
        size = capacity *= 2;
        report.text = malloc(size);
        status = report.text ? CorvaneGetObjectInfo(NULL, CV_INFO_XML_REPORT, 0, &report, &size) : kCVSErrResourceAlloc;
    }

    if (status == kCVSInfoNoErr)
        fputs(report.text, stdout);
    else
        fprintf(stderr, "Corvane failed with status 0x%08X\n", status);
    free(report.text);
    return status == kCVSInfoNoErr ? EXIT_SUCCESS : EXIT_FAILURE;
}
