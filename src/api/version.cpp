#include "generated/version.h"

#include <corvane/corvane.h>

#include <cstdio>
#include <cstring>

namespace {

// Kept whole in the binary, where a search for either tag finds the version.
const char* const s_versionTag = CORVANE_VERSION_TAG;
const char* const s_releaseTag = CORVANE_RELEASE_TAG;

bool readTag(const char* tag, char (&number)[10])
{
    char dummy[7];
    return std::sscanf(tag, "%7c:%9s", dummy, number) != EOF;
}

} // namespace

int CorvaneGetVersion(char* buffer, CORVANE_U32 size)
{
    char versMajMin[10] = {};
    char relExtInt[10] = {};
    if (!buffer || !readTag(s_versionTag, versMajMin) || !readTag(s_releaseTag, relExtInt))
        return 0;

    char version[sizeof versMajMin + sizeof relExtInt];
    const size_t needed = std::snprintf(version, sizeof version, "%s.%s", versMajMin, relExtInt) + 1;
    if (size < needed)
        return 0;
    std::memcpy(buffer, version, needed);
    return 1;
}
