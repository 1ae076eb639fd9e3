#pragma once
// A command line read against a table of long options. An option is "--name"
// alone or "--name VALUE", two arguments; "--name=VALUE" is no option at all.
// --help and --version belong to every table and act where they stand.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What follows an option's name.
enum class OptionValue {
    none,      // a switch
    required,  // the next argument, whatever it reads as: "--seed -1" is a bad seed, not a missing one
    optional,  // the next argument unless there is none or it starts with '-'
};

struct OptionRow {
    const char* name;  // "--seed"
    OptionValue value;
    bool repeats;  // may be given more than once, e.g. once for each player
    int action;    // the caller's own enum, which it switches on
};

// What one step along the line found.
enum class OptionRead { option, help, version, unknown, repeated, missingValue, end };

class OptionReader {
public:
    // Reads argv[1] to argv[argc - 1]; the table must outlive the reader.
    OptionReader(int argc, const char* const* argv, std::span<const OptionRow> table);

    OptionRead next();

    // The argument last read as an option's name, known or not.
    const std::string& argument() const { return argument_; }
    // The action of the option last read.
    int action() const { return row_ == nullptr ? -1 : row_->action; }
    // Its value: null when it has none.
    const char* value() const { return value_; }
    // Whether an option with this action has been read.
    bool seen(int action) const;

private:
    const int argc_;
    const char* const* const argv_;
    const std::span<const OptionRow> table_;
    std::vector<bool> seen_;  // by row
    int next_ = 1;
    std::string argument_;
    const OptionRow* row_ = nullptr;
    const char* value_ = nullptr;
};

// An option's value as a whole number from lowest to highest; otherwise error
// says what the option takes and, when there is one, what it was given.
bool takeWholeNumber(const std::string& option, const char* value, uint64_t lowest, uint64_t highest, uint64_t& number,
                     std::string& error);
