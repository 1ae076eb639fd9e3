/*
 * Checks how a command line is read against a table of options, and how a number given as a value
 * is checked. The walk helper drives an OptionReader from first argument to end and writes each
 * step as text, so one string per case pins both the results and their order. The reader keeps
 * note of the options it has met, which is what lets it report repeats and answer seen()
 * afterwards. Numbers are tested apart from the reader, with the exact words of each refusal.
 */
#include "io/option_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

enum TestOption : int { on, name, port, each };

// The third column says whether an option may be given again: only --each may, and a second --on,
// --name or --port is reported as repeated. The last column is the id that seen() is asked about.
constexpr OptionRow table[] = {
    {"--on", OptionValue::none, false, on},
    {"--name", OptionValue::required, false, name},
    {"--port", OptionValue::optional, false, port},
    {"--each", OptionValue::required, true, each},
};

// Every step of the reader along the line, e.g. "--name=x; unknown 'y'".
std::string walk(const std::vector<std::string>& args)
{
    // The first entry stands for the program's name, which the reader skips. The pointers borrow
    // from args, which outlives the reader, and no null closes the list, so the reader has to stop
    // by the count alone.
    std::vector<const char*> argv = {"program"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    OptionReader reader(static_cast<int>(argv.size()), argv.data(), table);
    std::string steps;
    for (OptionRead read = reader.next(); read != OptionRead::end; read = reader.next()) {
        steps += steps.empty() ? "" : "; ";
        switch (read) {
            case OptionRead::option:
                // A null value means none was given, while an empty one was given as "". That
                // keeps "--port" apart from "--port=".
                steps += reader.argument() + (reader.value() == nullptr ? "" : "=" + std::string(reader.value()));
                break;
            case OptionRead::help:
                steps += "help";
                break;
            case OptionRead::version:
                steps += "version";
                break;
            case OptionRead::unknown:
                steps += "unknown '" + reader.argument() + "'";
                break;
            case OptionRead::repeated:
                steps += "repeated " + reader.argument();
                break;
            case OptionRead::missingValue:
                steps += "no value for " + reader.argument();
                break;
            case OptionRead::end:
                break;
        }
    }
    return steps;
}

TEST(OptionReader, ReadsEachArgumentAgainstTheTable)
{
    // A repeated option does not take its value: in "--name a --port --name b" the second --name
    // is reported and b is then read as an argument of its own, hence unknown.
    const struct {
        std::vector<std::string> args;
        std::string steps;
    } cases[] = {
        {{}, ""},
        {{"--on", "--name", "x", "--each", "a"}, "--on; --name=x; --each=a"},
        // A required value is the next argument whatever it reads as.
        {{"--name", "-x"}, "--name=-x"},
        {{"--name", "--on"}, "--name=--on"},
        {{"--name", ""}, "--name="},
        {{"--on", "--name"}, "--on; no value for --name"},
        // An optional value is the next argument unless it starts with '-'.
        {{"--port", "5", "--on"}, "--port=5; --on"},
        {{"--port", ""}, "--port="},
        {{"--port", "-5", "--on"}, "--port; unknown '-5'; --on"},
        {{"--port", "--on"}, "--port; --on"},
        {{"--on", "--port"}, "--on; --port"},
        // Only the exact long name: no "=value", no other case, no single dash, no bare word.
        {{"--name=x"}, "unknown '--name=x'"},
        {{"--on=1"}, "unknown '--on=1'"},
        {{"--ON", "-on", "on", "", "-", "--"},
         "unknown '--ON'; unknown '-on'; unknown 'on'; unknown ''; unknown '-'; unknown '--'"},
        {{"--on", "--on"}, "--on; repeated --on"},
        {{"--name", "a", "--port", "--name", "b"}, "--name=a; --port; repeated --name; unknown 'b'"},
        {{"--each", "a", "--each", "b", "--each", "c"}, "--each=a; --each=b; --each=c"},
        {{"--each"}, "no value for --each"},
        // --help and --version need no row of their own; a value before them is taken.
        {{"--on", "--help", "--bogus"}, "--on; help; unknown '--bogus'"},
        {{"--version", "--help"}, "version; help"},
        {{"--name", "--help"}, "--name=--help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(walk(c.args), c.steps);
    }
}

TEST(OptionReader, RemembersWhichOptionsWereGiven)
{
    // The second --each follows --port directly, so --port gets no value here but still has to
    // count as seen.
    const char* const argv[] = {"program", "--each", "a", "--port", "--each", "b"};
    OptionReader reader(6, argv, table);
    while (reader.next() != OptionRead::end) {
    }
    EXPECT_TRUE(reader.seen(each));
    EXPECT_TRUE(reader.seen(port));
    EXPECT_FALSE(reader.seen(on));
    EXPECT_FALSE(reader.seen(name));
}

TEST(TakeWholeNumber, AcceptsPlainDigitsInRangeAndNamesTheRangeOtherwise)
{
    // With this as the highest value there is no upper limit to name, so the message says "1 or
    // more" in place of a range.
    constexpr uint64_t unbounded = std::numeric_limits<uint64_t>::max();
    // Leading zeros stay decimal, so 007 is 7. 18446744073709551616 is one above the largest
    // 64-bit value and has to be refused, not wrapped round to 0. The newline in the last quoted
    // value is shown as \x0a, which keeps the message on one line.
    const struct {
        const char* value;
        uint64_t lowest, highest;
        uint64_t number;    // when accepted
        std::string error;  // empty when accepted
    } cases[] = {
        {"7", 0, 10, 7, ""},
        {"007", 0, 10, 7, ""},
        {"0", 0, 10, 0, ""},
        {"10", 0, 10, 10, ""},
        {"18446744073709551615", 1, unbounded, unbounded, ""},
        {"11", 0, 10, 0, "--n takes a whole number from 0 to 10, not '11'"},
        {"0", 1, unbounded, 0, "--n takes a whole number of 1 or more, not '0'"},
        {"18446744073709551616", 1, unbounded, 0, "--n takes a whole number of 1 or more, not '18446744073709551616'"},
        {"-1", 0, 10, 0, "--n takes a whole number from 0 to 10, not '-1'"},
        {"+1", 0, 10, 0, "--n takes a whole number from 0 to 10, not '+1'"},
        {" 1", 0, 10, 0, "--n takes a whole number from 0 to 10, not ' 1'"},
        {"", 0, 10, 0, "--n takes a whole number from 0 to 10, not ''"},
        {"1\n", 0, 10, 0, "--n takes a whole number from 0 to 10, not '1\\x0a'"},
        // No value at all: the words say what the option takes and nothing more.
        {nullptr, 0, 10, 0, "--n takes a whole number from 0 to 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "(none)" : c.value);
        // No case expects 12345, so an accepted value that was never stored would show up below.
        uint64_t number = 12345;
        std::string error;
        const bool taken = takeWholeNumber("--n", c.value, c.lowest, c.highest, number, error);
        EXPECT_EQ(taken, c.error.empty());
        EXPECT_EQ(error, c.error);
        if (taken) {
            EXPECT_EQ(number, c.number);
        }
    }
}

}  // namespace
