/*
 * Four threads and then the test itself write to the log, and the finished file is compared as one
 * string with its dates replaced. That one comparison covers the header, unbroken lines from
 * racing writers, the footer and the silence after shutDown.
 */
#include "base/log.h"
#include "tests/support/server_test.h"
#include "tests/support/waiting.h"

#include <regex>
#include <vector>

namespace {

// The log has one life in a process, so this is one test in a program of its own.
TEST(Log, IsWrittenWholeFromTheFirstStatementUntilItCloses)
{
    // Put in the file first, so that the comparison shows the log starting over instead of
    // appending.
    std::ofstream("corvanelog.txt") << "an earlier load\n";

    constexpr int kThreads = 4, kLines = 50;
    {
        std::vector<TestThread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back("a writer of the log", [] {
                for (int line = 0; line < kLines; ++line)
                    CV_LOG_PLAIN("one ", "whole ", "line");
            });
        for (TestThread& thread : threads)
            thread.join();
    }
    // A stream takes a uint8_t for a character; the log must show 65 and not the letter A.
    const uint8_t drives = 65;
    // Must stay directly above the CV_LOG line, because the expected text uses this line number
    // and the next one.
    const int firstLine = __LINE__ + 1;
    CV_LOG("drives: ", drives);
    CV_LOG_VALUE(drives + 1);
    MyLog::shutDown();
    CV_LOG("too late");

    std::string expected = "----- CVLOG Created: DATE\n\nCorvane Version: 6.0.2.0\n\n";
    for (int line = 0; line < kThreads * kLines; ++line)
        expected += "one whole line\n";
    expected += "CVLOG*" + std::to_string(firstLine) + "*  drives: 65    \n";
    expected += "CVLOG*" + std::to_string(firstLine + 1) + "*  " __FILE__ "  drives + 1 = 66    \n";
    expected += "\n\n----- CVLOG Ended: DATE\n\n";

    const std::regex date(R"([A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4})");
    EXPECT_EQ(std::regex_replace(logText(), date, "DATE"), expected);
}

} // namespace
