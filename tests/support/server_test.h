#pragma once

#include "sim/core/library.h"
#include "sim/core/server.h"
#include "tests/support/object.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// A test of the library through its exports. Describe the machine first: the library is loaded afresh, and
// started, when the test first uses it. The test fails if the library then does not unload, sent a
// malformed request or left a handle open.
class ServerTest : public testing::Test {
protected:
    void TearDown() override;

    sim::Library& library();
    void unload();

    Object root() { return {&library(), nullptr}; }
    Object deviceClass(uint32_t type) { return root().child(type); }

    // Refreshes a class and rediscovers its controllers, so that what is enumerated next is asked afresh.
    Object refreshed(uint32_t type);

    // The last control since sent requests were last taken. Throws when there is none.
    sim::Control lastSent();

    // Whether the log holds this text, with line ends as "\n".
    static testing::AssertionResult logged(const std::string& text);

    sim::Server server;
    sim::Simulate scope = sim::Simulate::kEverything;

private:
    std::optional<sim::Library> m_library;
};

// corvanelog.txt, with line ends as "\n".
std::string logText();
