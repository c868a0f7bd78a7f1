#pragma once

#include <concepts>
#include <fstream>
#include <string>
#include <string_view>

// corvanelog.txt, created in the current directory by the first statement. Each statement is written
// whole and flushed. A log that cannot be written is silently left out: it never changes a result.
class MyLog : public std::ofstream {
public:
    ~MyLog() override;

    // Writes texts and integers as one line. Use the macros below.
    template <class... Items>
    static void statement(const Items&... items) noexcept
    {
        try {
            std::string line;
            (append(line, items), ...);
            writeLine(line);
        } catch (...) {
            // Out of memory: the line is lost, and the request goes on.
        }
    }

    // Writes the closing banner. Later statements write nothing.
    static void shutDown() noexcept;

private:
    MyLog();

    static MyLog& instance();
    static void writeLine(const std::string& line);

    static void append(std::string& line, std::string_view text) { line += text; }
    static void append(std::string& line, std::integral auto number) { line += std::to_string(+number); }
};

// A line that holds only its text.
#define CV_LOG_PLAIN(...) MyLog::statement(__VA_ARGS__)

// A line tagged with its place in the source.
#define CV_LOG(...) MyLog::statement("CVLOG*", __LINE__, "*  ", __VA_ARGS__, "    ")

// A tagged line that shows an expression and its value.
#define CV_LOG_VALUE(expression) CV_LOG(__FILE__, "  " #expression " = ", expression)
