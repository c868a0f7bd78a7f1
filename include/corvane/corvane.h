/*
 * Corvane: one tree of objects for a server's storage controllers, enclosures, drives and volumes.
 *
 * This header is the whole interface of corvane.dll. It is C89 and C++, and needs no other header.
 *
 * Objects.    A null handle is the root. Below the root are the device classes, and below a class are
 *             its devices. Nothing is discovered until it is first enumerated.
 * Handles.    The library owns every handle. A handle stays valid until the library is unloaded, and
 *             closing one frees nothing. It always stands for the same place (this drive number, or an
 *             external drive's LUN address, on that port), and its commands go there even after it has
 *             reported kCVSErrNoDevice. A drive that was swapped or recreated takes over the handle: check
 *             its identity before writing to it.
 * Pointers.   The caller owns every record and buffer it passes. The library uses none of them after the
 *             call has returned, not even when the call timed out. A record that is read keeps what the
 *             caller put in the fields its device does not fill: zero it first.
 * Threads.    Every function may be called from any thread, but not from DllMain or from the
 *             constructors and destructors of a DLL's globals.
 * Texts.      A text field is padded with NULs, and has no terminator when the text fills it.
 * Unloading.  Call CorvaneInitStatus once and remove every event registration, and FreeLibrary releases
 *             everything. A registration, or a call still running after its time-out, keeps the DLL
 *             loaded until it ends.
 * Log.        The library writes corvanelog.txt in the current directory.
 */
#ifndef CORVANE_CORVANE_H
#define CORVANE_CORVANE_H

#if defined(_WIN32)
#define CORVANE_CALL __cdecl
#define CORVANE_API
#else
#define CORVANE_CALL
#define CORVANE_API __attribute__((visibility("default")))
#endif

#if defined(__GNUC__)
#define CORVANE_PACKED __attribute__((packed))
__extension__ typedef unsigned long long CORVANE_U64;
#else
#define CORVANE_PACKED
typedef unsigned __int64 CORVANE_U64;
#endif

typedef unsigned char CORVANE_U8;
typedef unsigned short CORVANE_U16;
typedef unsigned int CORVANE_U32;

#ifdef __cplusplus
typedef class CorvaneAPIInterface* CORVANE_HANDLE;
extern "C" {
#else
typedef struct CorvaneAPIInterface* CORVANE_HANDLE;
#endif

/* ---- Statuses: an error has the top bit set --------------------------------------------------------- */

typedef CORVANE_U32 CORVANE_STATUS;

#define kCVSInfoNoErr 0x00000000u
#define kCVSInfoBufferTooSmall 0x00000001u /* not done, though the top bit is clear */
#define kCVSInfoBufferTooLarge 0x00000002u /* done; only CV_INFO_OBJECT on the root or a class says so */
#define kCVSInfoNoMoreObjects 0x00000003u  /* the index is past the last object */
#define kCVSErrUnspecified 0x80000000u     /* the device cannot say */
#define kCVSErrResourceAlloc 0x80000002u   /* the library or the driver ran out of memory */
#define kCVSErrGeneral 0x80000003u         /* any other failure, such as a thread that would not start */
#define kCVSErrNotSupported 0x80000004u    /* this object does not take this code or type */
#define kCVSErrRequestFailed 0x80000005u   /* a bad argument, or a request that was refused */
#define kCVSErrTimeout 0x80000006u         /* no answer in time; the command may still take effect */
#define kCVSErrNoDevice 0x80000007u        /* the device is gone */
#define kCVSErrInvalidHandle 0x80000008u   /* not a handle of this library */
#define kCVSErrDriver 0x80000009u          /* the driver could not be reached, or reported a failure */

/* ---- Object types ----------------------------------------------------------------------------------- */

typedef CORVANE_U32 CORVANE_OBJECT_TYPE;

#define CV_OBJ_ROOT 0x0000u

/* The device classes, which are the children of the root. */
#define CV_OBJ_FIBRE_CHANNEL 0x0001u /* Fibre Channel adapters */
#define CV_OBJ_HOST_ARRAY 0x0002u    /* array controllers */
#define CV_OBJ_HOST_SCSI 0x0003u     /* SAS adapters */
#define CV_OBJ_HOST_NONTX 0x0005u    /* non-array controllers */

#define CV_OBJ_HOST_CONTROLLER 0x8000u
#define CV_OBJ_REMOTE_DEVICE 0x8001u /* an external array controller, an enclosure or a switch */
#define CV_OBJ_CHASSIS 0x8002u       /* can be enumerated; there are none */
#define CV_OBJ_LOGICAL_DISK 0x8003u
#define CV_OBJ_PHYSICAL_DISK 0x8005u
#define CV_OBJ_TAPE 0x8007u
#define CV_OBJ_DISK_EXTENT 0x8008u /* one volume on a logical disk */

/* Two selections of the logical disks. Their objects have handles of their own and report CV_OBJ_LOGICAL_DISK. */
#define CV_OBJ_LOGICAL_DISK_LOCAL 0x8009u
#define CV_OBJ_LOGICAL_DISK_EXTERNAL 0x800Au

#define CV_OBJ_FAILED_HOST_CONTROLLER 0x800Bu
#define CV_OBJ_NONTX_CONTROLLER 0x800Cu
#define CV_OBJ_NONTX_PHYSICAL_DISK 0x800Du
#define CV_OBJ_NONE 0xFFFFFFFFu

/*
 * Or-ed into a type: forget what was discovered below the object returned, and look again when next asked.
 * It is ignored when that very call discovered the type. Only a refresh of the class renews the class's lists.
 */
#define CV_FLAG_REFRESH 0x4000u

/* ---- Request codes ---------------------------------------------------------------------------------- */

/* CorvaneGetObjectInfo. `arg` is read by CV_INFO_XML_REPORT alone. */
#define CV_INFO_HOST_DEVICE 1u        /* CORVANE_HOST_DEVICE_INFO */
#define CV_INFO_FIBRE_DEVICE 2u       /* CORVANE_FIBRE_DEVICE_INFO */
#define CV_INFO_VERSION 3u            /* CORVANE_VERSION_INFO */
#define CV_INFO_SCSI_ADDRESSING 4u    /* CORVANE_SCSI_ADDRESSING_INFO */
#define CV_INFO_PRESENCE 5u           /* CORVANE_PRESENCE_INFO */
#define CV_INFO_REMOTE_DEVICE 6u      /* CORVANE_REMOTE_DEVICE_INFO; three tries, each with the full time-out */
#define CV_INFO_DRIVE 7u              /* CORVANE_DRIVE_INFO */
#define CV_INFO_OBJECT 8u             /* CORVANE_OBJECT_INFO */
#define CV_INFO_DISK_EXTENT 9u        /* CORVANE_DISK_EXTENT_INFO */
#define CV_INFO_XML_REPORT 10u        /* CORVANE_XML_REPORT; `arg` is an object type to filter by, or 0 */
#define CV_INFO_BMIC 11u              /* CORVANE_BMIC_INFO */
#define CV_INFO_FIBRE_HBA 12u         /* CORVANE_FIBRE_HBA_INFO */
#define CV_INFO_SCSI_LUN 13u          /* CORVANE_SCSI_LUN_INFO */
#define CV_INFO_LVMNODE 14u           /* CORVANE_LVMNODE_INFO */
#define CV_INFO_NONTX_PHYS_DRV 15u    /* CORVANE_NONTX_PHYS_DRV_INFO */
#define CV_INFO_NONTX_HOST_DEVICE 16u /* CORVANE_NONTX_HOST_DEVICE_INFO */

/* CorvaneSetObjectInfo. `arg` is not read. */
#define CV_SET_REG_NEW_DISK 0x6001u   /* CORVANE_REG_NEW_DISK, on a device */
#define CV_SET_DEREG_NEW_DISK 0x6002u /* CORVANE_DEREG_NEW_DISK, on a device */
#define CV_SET_REG_EVENT 0x6003u      /* CORVANE_REG_EVENT, on the root */
#define CV_SET_DEREG_EVENT 0x6004u    /* CORVANE_DEREG_EVENT, on the root */

/*
 * A CORVANE_U32, on the root: the seconds that a device call may take. 0 (the default) and anything from
 * 1000 up mean no limit. BMIC, SCSI and pass-through requests ignore it and go by their own `timeout`.
 * A discovery that times out keeps the children it had, and that device is not asked for children again
 * until its parent finds it anew. For a class's own controllers that means until the library is reloaded.
 */
#define CV_SET_REQUEST_TIMEOUT 0x6005u

/* CorvaneControlObject. */
#define CV_CTRL_BMIC 0x8001u      /* CORVANE_BMIC_REQUEST; `arg` is a direction */
#define CV_CTRL_SCSI 0x8002u      /* CORVANE_SCSI_REQUEST; `arg` is a direction */
#define CV_CTRL_SYSTEM_EV 0x8003u /* CORVANE_SYSTEM_EV_REQUEST, on the root; `arg` is the operation */
#define CV_CTRL_CSMI 0x8004u      /* CORVANE_CSMI_REQUEST; `arg` is the CSMI control code */
#define CV_CTRL_PASSTHRU 0x8005u  /* CORVANE_PASSTHRU_REQUEST; `arg` is a direction */

/*
 * Directions. A CISS controller also takes a SCSI direction with bit 0x10 or 0x40 set, and then sends the
 * command with no data phase at all.
 *
 * A non-array SAS disk is the exception: its direction goes to Windows unchanged, where 0 is data out,
 * 1 is data in and 2 is unspecified.
 */
#define CV_DIRECTION_IN 1u   /* from the device */
#define CV_DIRECTION_OUT 2u  /* to the device */
#define CV_DIRECTION_NONE 3u /* no data */

/* Event kinds. */
#define CV_EVENT_TOPOLOGY_CHANGE 1u /* CORVANE_EVENT_TOPOLOGY_CHANGE */
#define CV_EVENT_FIRMWARE_EVENT 2u  /* CORVANE_EVENT_FIRMWARE_EVENT */

/* ---- Callbacks -------------------------------------------------------------------------------------- */

/*
 * Writes the text of one object's element in the XML report. `text` is the library's: 1024 zeroed bytes,
 * for at most 1023 characters of UTF-8. The callback may call the library.
 */
typedef void(CORVANE_CALL* CorvaneXmlTextCallback)(CORVANE_HANDLE handle, char* text);

/*
 * Receives one event, on the library's poll thread. `sourceHandle` is 0, the root. `eventRecord` and all it
 * points to are the library's, and are gone when the callback returns.
 *
 * The event lock is held meanwhile. A callback that registers or removes a registration waits for ever,
 * and other threads that do so wait for the callback. Every other call is safe.
 */
typedef void(CORVANE_CALL* CorvaneEventCallback)(CORVANE_U32 eventKind, CORVANE_U32 sourceHandle, void* eventRecord,
                                                 CORVANE_U32 context);

/* ---- Information records: packed and little-endian, like all the others ----------------------------- */

#pragma pack(push, 1)

typedef struct _CORVANE_OBJECT_INFO {
    CORVANE_OBJECT_TYPE objectType;
    CORVANE_OBJECT_TYPE classType; /* the class it belongs to; 0 for the root */
    CORVANE_U32 kind;              /* the driver's own description of the device; 0 when it has none */
} CORVANE_PACKED CORVANE_OBJECT_INFO;

typedef struct _CORVANE_HOST_DEVICE_INFO {
    CORVANE_U32 busType;         /* 2 PCI, 1 EISA */
    CORVANE_U32 slotInfoKind;    /* 1: a plain slot; 0: a slot in a cell-based server, see slotInfoRest */
    CORVANE_U16 slotNumber;      /* 255 when not determined; 0 for a software RAID controller */
    CORVANE_U8 slotInfoRest[10]; /* cell-based: 16-bit I/O cabinet, bay and chassis at bytes 4, 6 and 8 */
    CORVANE_U32 boardId;         /* subsystem vendor in the low half, subsystem device in the high half */
    CORVANE_U32 pciClassCode;    /* 0x018000 mass storage, 0x0C0400 Fibre Channel */
    CORVANE_U32 boardIdSwapped;  /* boardId with its halves exchanged */
    CORVANE_U16 pciSegment;      /* 0xFFFF when not determined */
    CORVANE_U8 pciBus;           /* 0xFF when not determined */
    CORVANE_U8 pciDevice;        /* 0xFF when not determined */
    CORVANE_U8 pciFunction;      /* 0xFF when not determined */
    char serialNumber[64];
    char firmwareVersion[256]; /* SAS adapters only */
    char romVersion[256];      /* version of the option ROM */
    CORVANE_U16 bladeSlot;     /* second part of a slot number, or 255; often not written */
    CORVANE_U16 failureReason; /* failed controllers only, whose PCI location is a placeholder */
} CORVANE_PACKED CORVANE_HOST_DEVICE_INFO;

typedef struct _CORVANE_FIBRE_DEVICE_INFO {
    CORVANE_U8 wwn1[8];   /* first world-wide name, as the adapter gives it */
    CORVANE_U8 wwn2[8];   /* second world-wide name */
    CORVANE_U32 flags;    /* the adapter's two lowest flag bits */
    CORVANE_U32 reserved; /* 0 */
} CORVANE_PACKED CORVANE_FIBRE_DEVICE_INFO;

typedef struct _CORVANE_VERSION_INFO {
    CORVANE_U32 presetVersion; /* 0x03325200, written even when the read fails */
    CORVANE_U32 deviceValue;   /* 2; only CSMI and legacy array controllers and their drives answer */
    CORVANE_U8 reserved[9];    /* not written */
} CORVANE_PACKED CORVANE_VERSION_INFO;

/*
 * Where a device sits on its controller. Two kinds of logical drive have no such address, and reading it sends
 * nothing: one above 255 answers kCVSErrRequestFailed, and an external one, behind a SAS host controller,
 * kCVSErrNotSupported.
 */
typedef struct _CORVANE_SCSI_ADDRESSING_INFO {
    CORVANE_U8 bus;
    CORVANE_U8 target;
    CORVANE_U8 lun;
} CORVANE_PACKED CORVANE_SCSI_ADDRESSING_INFO;

/* Behind a CSMI or legacy array controller, the controller's presence stands for that of its drives. */
typedef struct _CORVANE_PRESENCE_INFO {
    CORVANE_U8 absent; /* 0 when the device answered just now, 1 when it did not */
} CORVANE_PACKED CORVANE_PRESENCE_INFO;

/*
 * An external array. Over Fibre Channel, a CORVANE_FIBRE_DEVICE_INFO is written last, at byte 30, and
 * covers controllerIndex and all but the last 10 characters of the serial number.
 */
typedef struct _CORVANE_REMOTE_DEVICE_INFO {
    CORVANE_U16 deviceType;     /* 12, a storage array controller */
    CORVANE_U8 attachment;      /* 3 behind an array controller, 4 over Fibre Channel */
    char vendorId[8];           /* from INQUIRY, padded with blanks */
    char productId[16];         /* from INQUIRY, padded with blanks */
    CORVANE_U8 reserved0[3];    /* not written */
    CORVANE_U8 controllerIndex; /* attachment 3: its number on the host controller */
    CORVANE_U8 reserved1;       /* attachment 3: 0 */
    char serialNumber[32];
    CORVANE_U8 lunAddress[8]; /* attachment 3: its CISS LUN address */
} CORVANE_PACKED CORVANE_REMOTE_DEVICE_INFO;

/*
 * The Windows disk of a logical drive, as it was when first read. Refresh the class and enumerate the
 * drive again for a newer one.
 *
 * flags: bit 0 says that the disk carries a volume. Behind a CSMI or legacy array controller bit 1 says
 * that, bit 0 says that one of the volumes is mounted, and only diskName and flags are filled.
 */
typedef struct _CORVANE_DRIVE_INFO {
    char diskName[24]; /* \\.\PhysicalDriveN; empty when no Windows disk matches */
    CORVANE_U16 flags;
    CORVANE_U8 uniqueId[16];     /* the identifier by which the disk was matched */
    CORVANE_U8 productId[16];    /* external drives: from INQUIRY */
    CORVANE_U8 enclosureWwid[8]; /* external drives: world-wide identifier of the enclosure */
    CORVANE_U8 isExternal;       /* 1 for a drive of an external array */
    CORVANE_U8 reserved[256];    /* 0 */
} CORVANE_PACKED CORVANE_DRIVE_INFO;

/* The first extent of a volume. Set nameCount to 1 before reading. */
typedef struct _CORVANE_DISK_EXTENT_INFO {
    CORVANE_U32 extentNumber;   /* position on the disk, from 0; always 0 behind a CSMI or legacy controller */
    CORVANE_U64 startingOffset; /* in bytes */
    CORVANE_U64 extentLength;   /* in bytes */
    CORVANE_U32 nameCount;      /* in: room in names; out: names written, at most 1 */
    char names[1][256];         /* the mount path, or "Unknown" */
} CORVANE_PACKED CORVANE_DISK_EXTENT_INFO;

/*
 * The tree from an object down, as XML. Below the root, a class lists each of its devices directly and
 * again inside the device's parent, so most objects appear more than once.
 *
 * `*size` is the capacity of `text`, not the size of this record. A report of n characters needs n + 7;
 * the call then sets `*size` to n + 2. With less it writes what fits, terminated, takes 4 off `*size` and
 * returns kCVSInfoBufferTooSmall. It does not tell the size it needs: double the buffer and ask again.
 */
typedef struct _CORVANE_XML_REPORT {
    CorvaneXmlTextCallback callback; /* called for the objects that pass the filter; may be null */
    char* text;                      /* receives the report */
} CORVANE_PACKED CORVANE_XML_REPORT;

/*
 * An external logical drive has no BMIC index and no SCSI addressing: no BMIC unit or SCSI target names it,
 * so both reads answer kCVSErrNotSupported. Its CORVANE_SCSI_LUN_INFO is its address, and its presence is
 * asked of the volume itself at that address.
 */
typedef struct _CORVANE_BMIC_INFO {
    CORVANE_U32 bmicIndex; /* the number by which BMIC commands address the drive */
} CORVANE_PACKED CORVANE_BMIC_INFO;

/* No object answers this record. */
typedef struct _CORVANE_FIBRE_HBA_INFO {
    CORVANE_U8 reserved[1608];
} CORVANE_PACKED CORVANE_FIBRE_HBA_INFO;

typedef struct _CORVANE_SCSI_LUN_INFO {
    CORVANE_U8 lunAddress[8]; /* CISS LUN address of a drive behind a SAS array controller */
} CORVANE_PACKED CORVANE_SCSI_LUN_INFO;

/* No object answers this record. */
typedef struct _CORVANE_LVMNODE_INFO {
    CORVANE_U8 reserved[256];
} CORVANE_PACKED CORVANE_LVMNODE_INFO;

/*
 * A disk on a non-array controller. Reading this record also finds out the drive type, and a disk refuses
 * SCSI requests until that is known. A failed request, or a refresh, makes it unknown again.
 * A text that Windows does not have reads "<empty>".
 */
typedef struct _CORVANE_NONTX_PHYS_DRV_INFO {
    CORVANE_U8 reserved0;    /* 0 */
    CORVANE_U8 bus;          /* first number in locationInformation */
    CORVANE_U8 reserved1[2]; /* 0 */
    CORVANE_U8 target;       /* second number */
    CORVANE_U8 lun;          /* third number */
    CORVANE_U8 driveType;    /* 0 not determined, 1 SAS, 2 SATA behind a SAS adapter, 3 SATA */
    char devicePath[30];     /* the start of the path, which is seldom this short: do not open it */
    char deviceDescription[256];
    char friendlyName[256];
    char locationInformation[80];
} CORVANE_PACKED CORVANE_NONTX_PHYS_DRV_INFO;

/* A non-array controller as Windows describes it. Its CORVANE_HOST_DEVICE_INFO holds only placeholders. */
typedef struct _CORVANE_NONTX_HOST_DEVICE_INFO {
    CORVANE_U8 pciBus;
    CORVANE_U8 pciDevice;
    CORVANE_U8 pciFunction;
    CORVANE_U8 reserved[2]; /* 0 */
    char deviceDescription[80];
    char friendlyName[240];
} CORVANE_PACKED CORVANE_NONTX_HOST_DEVICE_INFO;

/* ---- Set records ------------------------------------------------------------------------------------ */

/* Has Windows rescan the port of the device's controller, so that it sees a new logical drive. */
typedef struct _CORVANE_REG_NEW_DISK {
    CORVANE_U8 reserved[10]; /* not read */
} CORVANE_PACKED CORVANE_REG_NEW_DISK;

/*
 * Asks whether a logical drive may be deleted: kCVSErrDriver while its Windows disk carries a volume.
 * Only a volume's first extent counts, so a disk that holds a later part of a spanned volume passes.
 * Windows is asked afresh each time, and a volume that it will not open just then is not seen.
 * Behind a CSMI or legacy array controller this is no guard at all: it only rescans the port.
 */
typedef struct _CORVANE_DEREG_NEW_DISK {
    CORVANE_U8 reserved[2]; /* not read */
} CORVANE_PACKED CORVANE_DEREG_NEW_DISK;

/*
 * Reports what changes from now on. The kind and the context together name the registration. One thread
 * polls for all of them, and takes up a shorter period only once its current pause is over.
 */
typedef struct _CORVANE_REG_EVENT {
    CORVANE_U32 eventKind;
    CORVANE_U32 period;            /* seconds between polls; 0 polls without a pause and keeps a processor busy */
    CorvaneEventCallback callback; /* must stay callable until the registration is removed */
    CORVANE_U32 context;           /* handed back to the callback */
} CORVANE_PACKED CORVANE_REG_EVENT;

/* Removes a registration. Once this returns, its callback is not running and is not called again. */
typedef struct _CORVANE_DEREG_EVENT {
    CORVANE_U32 eventKind;
    CORVANE_U32 context;
} CORVANE_PACKED CORVANE_DEREG_EVENT;

/* ---- Event records ---------------------------------------------------------------------------------- */

/* When the poll noticed the event, in UTC. */
typedef struct _CORVANE_TIME_STAMP {
    CORVANE_U16 year;
    CORVANE_U16 month;   /* 1 to 12 */
    CORVANE_U16 day;     /* 1 to 31 */
    CORVANE_U16 hour;    /* 0 to 23 */
    CORVANE_U16 minute;  /* 0 to 59 */
    CORVANE_U16 second;  /* 0 to 59 */
    CORVANE_U32 seconds; /* the same instant, since 1970 */
} CORVANE_PACKED CORVANE_TIME_STAMP;

/* A controller came or went. One whose external arrays changed is reported twice, as both. */
typedef struct _CORVANE_EVENT_TOPOLOGY_CHANGE {
    CORVANE_TIME_STAMP time;
    CORVANE_HANDLE handle; /* the host controller, or null when it has not been enumerated */
} CORVANE_PACKED CORVANE_EVENT_TOPOLOGY_CHANGE;

typedef struct _CORVANE_EVENT_FIRMWARE_EVENT {
    CORVANE_TIME_STAMP time;
    CORVANE_HANDLE handle; /* the host controller, or null when it has not been enumerated or its log has had no port */
    CORVANE_U32 length;    /* valid bytes at data, at most 512 */
    void* data;            /* the firmware's own record */
} CORVANE_PACKED CORVANE_EVENT_FIRMWARE_EVENT;

/* ---- Control records -------------------------------------------------------------------------------- */

/*
 * For all commands: kCVSInfoNoErr says that the command reached the device and was answered. Whether the
 * device carried it out is in scsiStatus and commandStatus; only a non-array disk also turns a bad SCSI
 * status into kCVSErrGeneral. A buffer is written only if its bytes changed, so a CDB or outgoing data may
 * be constant. A null sense pointer means no sense buffer.
 */

/* A command in the array firmware's own language, for a controller. */
typedef struct _CORVANE_BMIC_REQUEST {
    CORVANE_U8 command;
    CORVANE_U32 parameter;      /* sent big-endian; as stored, to a CSMI or legacy array controller */
    CORVANE_U16 unit;           /* drive or unit index; at most 255 for a CSMI or legacy array controller */
    void* buffer;               /* data in or out */
    CORVANE_U32 bufferLength;   /* bytes at buffer */
    CORVANE_U32 timeout;        /* seconds; 0 and anything from 1000 up mean no limit */
    void* sense;                /* receives sense data */
    CORVANE_U32 senseLength;    /* bytes at sense */
    CORVANE_U8 scsiStatus;      /* out: 0 when good */
    CORVANE_U16 commandStatus;  /* out: 0 when good, 2 for a data underrun */
    CORVANE_U32 transferLength; /* the length told to the firmware, of which 16 bits travel; 0 for bufferLength */
} CORVANE_PACKED CORVANE_BMIC_REQUEST;

/*
 * A SCSI command.
 *
 * To a non-array SATA disk, `cdb` is instead a 16-byte ATA task file: the high-order registers, then the
 * current ones, each as features, count, LBA low, LBA mid, LBA high, device, command, reserved.
 *
 * WARNING: behind a CSMI or legacy array controller, logical drive n and the physical drive or tape at
 * bus 0, target n go out with the same SCSI address, and the controller itself with that of logical drive 0.
 * The controller's driver decides which it means.
 */
typedef struct _CORVANE_SCSI_REQUEST {
    const void* cdb;
    CORVANE_U8 cdbLength;     /* at most 16; 24 for a legacy controller, 12 for a Fibre Channel array's enclosure */
    void* data;               /* data in or out */
    CORVANE_U32 dataLength;   /* bytes at data; a SAS adapter sets it to the bytes moved */
    CORVANE_U32 controlFlags; /* passed to legacy array controllers; no other device reads it */
    CORVANE_U32 timeout;     /* seconds; 0 and anything from 1000 up mean no limit, but a non-array disk gets 1 for 0 */
    CORVANE_U8 scsiStatus;   /* out: 0 when good */
    void* sense;             /* receives sense data */
    CORVANE_U32 senseLength; /* bytes at sense; may come back lowered to the bytes written */
    CORVANE_U16 commandStatus; /* out: 0 when good, 2 for a data underrun; zero it, as some devices leave it alone */
} CORVANE_PACKED CORVANE_SCSI_REQUEST;

/*
 * A system environment variable, through the health driver. Operation 2 makes one of the driver's two
 * requests and any other operation the other. The call has no time-out.
 */
typedef struct _CORVANE_SYSTEM_EV_REQUEST {
    const char* name;   /* terminated by a NUL */
    void* value;        /* sent to the driver, and receives what it leaves */
    CORVANE_U32 length; /* bytes at value, of which the first 256 travel; never changed */
} CORVANE_PACKED CORVANE_SYSTEM_EV_REQUEST;

/* A CSMI request, for a SAS array controller or a SAS adapter. */
typedef struct _CORVANE_CSMI_REQUEST {
    void* buffer;             /* 28 bytes for the header, which the library fills, and then the payload */
    CORVANE_U32 bufferLength; /* header included */
    CORVANE_U32 returnCode;   /* out: the driver's verdict, 0 when good; the call's status does not reflect it */
} CORVANE_PACKED CORVANE_CSMI_REQUEST;

/* A SCSI command to any LUN behind a CISS or SAS array controller, sent on the controller's handle. */
typedef struct _CORVANE_PASSTHRU_REQUEST {
    CORVANE_U8 lunAddress[8]; /* all zero for the controller itself */
    CORVANE_SCSI_REQUEST request;
} CORVANE_PACKED CORVANE_PASSTHRU_REQUEST;

#pragma pack(pop)

/* ---- Functions -------------------------------------------------------------------------------------- */

/*
 * `buffer` holds the record of `code`, and `*size` its size. A larger size is accepted. A smaller one gives
 * kCVSInfoBufferTooSmall, and a null pointer kCVSErrRequestFailed, with nothing done. Only the XML report
 * changes `*size`. Arguments named `reserved` are not read.
 */

/* Starts the library. Any call with a null handle does too, but only this one has unloading free the tree. */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneInitStatus(void);

/* Writes the version, such as "6.0.2.0", and returns 1. Returns 0, and writes nothing, when it does not fit. */
CORVANE_API int CORVANE_CALL CorvaneGetVersion(char* buffer, CORVANE_U32 size);

/*
 * On the root: gives the class of that type. With CV_FLAG_REFRESH the whole class is discovered afresh.
 * On a device, with type 0 and a null `out`: a CISS or SAS array controller holds its port open until
 * CorvaneCloseObject. No request needs that.
 */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneOpenObject(CORVANE_HANDLE handle, CORVANE_U32 typeAndFlags,
                                                          CORVANE_HANDLE* out, CORVANE_U32 reserved1,
                                                          CORVANE_U32 reserved2);

/* Undoes CorvaneOpenObject on a device. The handle stays valid. */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneCloseObject(CORVANE_HANDLE handle);

/*
 * Gives child number `index` of a type, or kCVSInfoNoMoreObjects. A class lists every device of the type,
 * however deep. Indices never shift: a device that a refresh did not find again keeps its place and comes
 * with kCVSErrNoDevice, so carry on past it. Its own children keep the status they last had.
 */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneEnumObject(CORVANE_HANDLE handle, CORVANE_U32 typeAndFlags,
                                                          CORVANE_U32 index, CORVANE_HANDLE* out, CORVANE_U32 reserved1,
                                                          CORVANE_U32 reserved2);

/* Reads the record of a CV_INFO_ code. */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneGetObjectInfo(CORVANE_HANDLE handle, CORVANE_U32 code, CORVANE_U32 arg,
                                                             void* buffer, CORVANE_U32* size);

/* Carries out a CV_SET_ code. */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneSetObjectInfo(CORVANE_HANDLE handle, CORVANE_U32 code, CORVANE_U32 arg,
                                                             void* buffer, CORVANE_U32* size);

/* Sends the request of a CV_CTRL_ code. */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneControlObject(CORVANE_HANDLE handle, CORVANE_U32 code, CORVANE_U32 arg,
                                                             void* buffer, CORVANE_U32* size, CORVANE_U32 reserved,
                                                             ...);

/* These five answer kCVSErrNotSupported for every object. */
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneLockObject(CORVANE_HANDLE handle, CORVANE_U32 reserved1,
                                                          CORVANE_U32 reserved2);
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneUnlockObject(CORVANE_HANDLE handle, CORVANE_U32 reserved1,
                                                            CORVANE_U32 reserved2);
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneRegisterObject(CORVANE_HANDLE handle, CORVANE_U32 reserved1,
                                                              CORVANE_U32 reserved2, CORVANE_U32 reserved3);
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneUnregisterObject(CORVANE_HANDLE handle);
CORVANE_API CORVANE_STATUS CORVANE_CALL CorvaneOption(void);

#ifdef __cplusplus
}
#endif

#endif
