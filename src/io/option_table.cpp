/*
 * Walks the command line one option per next() call, matching names exactly against the caller's
 * table. Each step moves next_ past what it used and leaves the row and value for the accessors,
 * while seen_ gathers over the whole line.
 */
#include "io/option_table.h"

#include "io/decimal.h"
#include "io/quote.h"

#include <limits>

OptionReader::OptionReader(int argc, const char* const* argv, std::span<const OptionRow> table)
    : argc_(argc), argv_(argv), table_(table), seen_(table.size(), false)
{
}

OptionRead OptionReader::next()
{
    // Cleared first, so that after help, unknown or end action() is -1 and value() null.
    row_ = nullptr;
    value_ = nullptr;
    if (next_ >= argc_)
        return OptionRead::end;
    argument_ = argv_[next_++];
    if (argument_ == "--help" || argument_ == "--version")
        return argument_ == "--help" ? OptionRead::help : OptionRead::version;
    size_t index = 0;
    while (index < table_.size() && argument_ != table_[index].name)
        ++index;
    if (index == table_.size())
        return OptionRead::unknown;
    row_ = &table_[index];
    // The row is already set, so the caller can still ask which action was repeated.
    if (seen_[index] && !row_->repeats)
        return OptionRead::repeated;
    seen_[index] = true;
    const bool more = next_ < argc_;
    if (row_->value == OptionValue::required && !more)
        return OptionRead::missingValue;
    // An optional value starting with '-' is left in place, and the following call reads it as an
    // option.
    if (row_->value == OptionValue::required ||
        (row_->value == OptionValue::optional && more && argv_[next_][0] != '-'))
        value_ = argv_[next_++];
    return OptionRead::option;
}

bool OptionReader::seen(int action) const
{
    for (size_t index = 0; index < table_.size(); ++index) {
        // Several rows may share an action, so the search goes on past a row not yet seen.
        if (table_[index].action == action && seen_[index])
            return true;
    }
    return false;
}

bool takeWholeNumber(const std::string& option, const char* value, uint64_t lowest, uint64_t highest, uint64_t& number,
                     std::string& error)
{
    // The null check comes first, as the text view cannot be built from null. The parser enforces
    // the upper limit; a number below the lowest is refused here, though `number` has been set by
    // then.
    if (value != nullptr && parseDecimal(value, highest, number) == Decimal::ok && number >= lowest)
        return true;
    error = option + " takes a whole number " +
            (highest == std::numeric_limits<uint64_t>::max()
                 ? "of " + std::to_string(lowest) + " or more"
                 : "from " + std::to_string(lowest) + " to " + std::to_string(highest)) +
            (value == nullptr ? "" : ", not " + quoted(value));
    return false;
}
