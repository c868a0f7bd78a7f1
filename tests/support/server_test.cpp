/*
 * Gives a test a library that is loaded on first use and checked after it is unloaded. TearDown
 * unloads before it looks at the server's problems, so that they include what the unloading itself
 * turned up.
 */
#include "tests/support/server_test.h"

#include "tests/support/waiting.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

void ServerTest::TearDown()
{
    unload();
    EXPECT_EQ(server.problems(), std::vector<std::string>());
}

sim::Library& ServerTest::library()
{
    if (!m_library) {
        m_library.emplace(scope);
        EXPECT_EQ(m_library->initStatus(), kCVSInfoNoErr);
    }
    return *m_library;
}

void ServerTest::unload()
{
    m_library.reset();
    eventually("the library to unload", [] { return !sim::Library::isLoaded(); });
}

Object ServerTest::refreshed(uint32_t type)
{
    const Object devices = root().child(type | CV_FLAG_REFRESH);
    // Only the call's effect matters: its status is dropped, so a class without controllers passes
    // too.
    devices.enumerate(type == CV_OBJ_HOST_NONTX ? CV_OBJ_NONTX_CONTROLLER : CV_OBJ_HOST_CONTROLLER, 0);
    return devices;
}

sim::Control ServerTest::lastSent()
{
    // This empties the list, so a second call with nothing sent in between throws.
    const auto sent = server.takeSent();
    if (sent.empty())
        throw std::runtime_error("nothing was sent");
    return sent.back();
}

testing::AssertionResult ServerTest::logged(const std::string& text)
{
    if (logText().find(text) != std::string::npos)
        return testing::AssertionSuccess() << "the log holds \"" << text << '"';
    return testing::AssertionFailure() << "the log lacks \"" << text << '"';
}

std::string logText()
{
    std::ostringstream text;
    // Text mode turns "\r\n" into "\n" on Windows. A missing file gives an empty string.
    text << std::ifstream("corvanelog.txt").rdbuf();
    return text.str();
}
