#include "tests/support/array_test.h"

#include <cinttypes>

namespace {

using Report = SasArrayTest;

const char* s_text = "";

void giveText(CORVANE_HANDLE, char* text)
{
    std::strcpy(text, s_text);
}

std::string defaultText(const Object& object, const char* kind)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIXPTR " 0x%s", reinterpret_cast<uintptr_t>(object.handle), kind);
    return text;
}

std::string document(const std::string& elements)
{
    return "<?xml version='1.0' encoding='UTF-8'?>\n<Report>\n" + elements + "</Report>\n";
}

TEST_F(Report, AFilterPrunesTheWalkAndPicksTheCallbacksObjects)
{
    firmware.addPhysicalDrives({0, 1});
    firmware.addLogicalDrive(0);
    controller().children(CV_OBJ_PHYSICAL_DISK);
    firmware.physicalDrives.erase(0);
    refreshed(CV_OBJ_HOST_ARRAY);

    s_text = "disk";
    EXPECT_EQ(controller().report(CV_OBJ_PHYSICAL_DISK, giveText),
              document("   <HostController>\n"
                       "      <PhysicalDisk>disk</PhysicalDisk>\n"
                       "   " +
                       defaultText(controller(), "07") + "\n   </HostController>\n"));
}

TEST_F(Report, NamesAClassesTopObjectAfterItsClass)
{
    s_text = "";
    EXPECT_EQ(deviceClass(CV_OBJ_HOST_NONTX).report(0, giveText), document("   <HostNonTolvix></HostNonTolvix>\n"));
    EXPECT_EQ(arrays().report(0, giveText),
              document("   <HostArray>\n      <HostController></HostController>\n   </HostArray>\n"));
}

TEST_F(Report, ProtectsMarkupInTheCallbacksText)
{
    for (const auto& [text, stored] : {
             std::pair{"plain ]]", "plain ]]"},
             {"A&B", "<![CDATA[A&B]]>"},
             {"it's", "<![CDATA[it's]]>"},
             {"a]]>]]>b", "<![CDATA[a]]]]><![CDATA[>]]]]><![CDATA[>b]]>"},
         }) {
        s_text = text;
        EXPECT_EQ(controller().report(0, giveText),
                  document(std::string("   <HostController>") + stored + "</HostController>\n"));
    }
}

TEST_F(Report, NeedsSevenBytesMoreThanItsText)
{
    const std::string whole = controller().report();
    const auto length = static_cast<uint32_t>(whole.size());
    const struct {
        uint32_t size;
        CORVANE_STATUS status;
        uint32_t sizeAfter;
        size_t copied;
    } cases[] = {
        {length + 7, kCVSInfoNoErr, length + 2, length},
        {length + 6, kCVSInfoBufferTooSmall, length + 2, length},
        {20, kCVSInfoBufferTooSmall, 16, 15},
    };
    for (const auto& c : cases) {
        std::string text(c.size, '?');
        CORVANE_XML_REPORT request{nullptr, text.data()};
        uint32_t size = c.size;
        EXPECT_EQ(library().getObjectInfo(controller().handle, CV_INFO_XML_REPORT, 0, &request, &size), c.status);
        EXPECT_EQ(size, c.sizeAfter);
        EXPECT_EQ(text, whole.substr(0, c.copied) + std::string(c.size - 4 - c.copied, '\0') + "????");
    }
}

} // namespace
