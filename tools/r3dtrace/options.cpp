// The one option parser of r3dtrace's commands (options.h).
#include "options.h"

#include <string.h>

namespace r3dtrace {
namespace {

// Turns a command's argv into operands and option values as its CommandInfo describes them, and
// makes the usage and help texts from the same description. ParseOptions looks for a help request
// first, then walks the arguments once, and checks for required options and missing operands at
// the end. An option's place in info.options is also its place in parsed.values, which is how
// OptionValue later finds a value by name. Operands and the values options take point into argv,
// so argv must outlive the ParsedOptions.
bool IsHelp(const char *argument) {
    return strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0;
}

// The option argument names, without a value glued on with '='; -1 when
// the info lacks it.
int FindOption(const CommandInfo &info, const char *argument, size_t nameLength) {
    // The lengths are compared first, so no abbreviation matches: "--frame" does not find
    // "--frames", while "--frames=2-5" with a nameLength of 8 does.
    for (size_t i = 0; i < info.optionCount; ++i)
        if (strlen(info.options[i].name) == nameLength &&
            strncmp(info.options[i].name, argument, nameLength) == 0)
            return static_cast<int>(i);
    return -1;
}

// A lone "-" counts as an operand, and so does an empty argument, whose first character is already
// the terminator.
bool IsOption(const char *argument) { return argument[0] == '-' && argument[1] != '\0'; }

// A whole decimal number, no sign, no blanks.
bool ParseNumber(const char *begin, const char *end, uint64_t *value) {
    if (begin == end) return false;
    uint64_t number = 0;
    for (const char *c = begin; c < end; ++c) {
        if (*c < '0' || *c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(*c - '0');
        // Tests before multiplying, so the sum cannot wrap. With number at 1844674407370955161 a
        // next digit 5 just fits (UINT64_MAX), while 6 lowers the bound to 1844674407370955160 and
        // is refused.
        if (number > (UINT64_MAX - digit) / 10) return false;
        number = number * 10 + digit;
    }
    *value = number;
    return true;
}

} // namespace

ParseResult ParseOptions(const CommandInfo &info, int argc, char **argv, ParsedOptions *parsed) {
    *parsed = ParsedOptions{};
    // Help asked for anywhere is given, whatever else the line holds.
    for (int i = 0; i < argc && strcmp(argv[i], "--") != 0; ++i)
        if (IsHelp(argv[i])) return ParseResult::Help;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const char *argument = argv[i];
        if (!optionsEnded && strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        // After "--" even an argument with a leading dash lands here as an operand.
        if (optionsEnded || !IsOption(argument)) {
            if (static_cast<int>(parsed->operands.size()) >= info.maxOperands) {
                fprintf(stderr, "r3dtrace %s: unexpected argument %s (usage: %s)\n", info.name,
                        argument, CommandUsage(info).c_str());
                return ParseResult::Bad;
            }
            parsed->operands.push_back(argument);
            continue;
        }
        // Splits at the first '=', so a value may hold further ones. For "--frames=2-5" nameLength
        // is 8 and the value starts at equals + 1.
        const char *equals = strchr(argument, '=');
        const size_t nameLength =
            equals != nullptr ? static_cast<size_t>(equals - argument) : strlen(argument);
        const int found = FindOption(info, argument, nameLength);
        if (found < 0) {
            fprintf(stderr, "r3dtrace %s: unknown option %.*s (r3dtrace help %s lists them)\n",
                    info.name, static_cast<int>(nameLength), argument, info.name);
            return ParseResult::Bad;
        }
        const OptionInfo &option = info.options[found];
        if (option.value == nullptr) {
            if (equals != nullptr) {
                fprintf(stderr, "r3dtrace %s: %s takes no value, got %s\n", info.name, option.name,
                        argument);
                return ParseResult::Bad;
            }
            // Any non-null pointer marks the option as given; null is kept for one that was not.
            parsed->values[found] = "";
        } else if (equals != nullptr) {
            parsed->values[found] = equals + 1;
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, so "--frames -5" reads "-5" as
            // the range up to 5. An option given twice keeps its last value.
            parsed->values[found] = argv[++i];
        } else {
            fprintf(stderr, "r3dtrace %s: %s wants a value (%s %s)\n", info.name, option.name,
                    option.name, option.value);
            return ParseResult::Bad;
        }
    }
    // Only now is it known what the line lacks, since options and operands may come in any order.
    for (size_t i = 0; i < info.optionCount; ++i)
        if (info.options[i].required && parsed->values[i] == nullptr) {
            fprintf(stderr, "r3dtrace %s: wants %s %s (usage: %s)\n", info.name,
                    info.options[i].name, info.options[i].value, CommandUsage(info).c_str());
            return ParseResult::Bad;
        }
    if (static_cast<int>(parsed->operands.size()) < info.minOperands) {
        fprintf(stderr, "r3dtrace %s: wants %s (usage: %s)\n", info.name, info.operands,
                CommandUsage(info).c_str());
        return ParseResult::Bad;
    }
    return ParseResult::Ok;
}

// A name missing from the description gives null too, just like an option that was not given.
const char *OptionValue(const CommandInfo &info, const ParsedOptions &parsed, const char *name) {
    const int found = FindOption(info, name, strlen(name));
    return found < 0 ? nullptr : parsed.values[found];
}

std::vector<std::string> SplitOptionValues(const CommandInfo &info, int argc, char **argv) {
    std::vector<std::string> split;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const char *argument = argv[i];
        if (strcmp(argument, "--") == 0) optionsEnded = true;
        const char *equals = optionsEnded || !IsOption(argument) ? nullptr : strchr(argument, '=');
        // Only options the command knows are split: "--frames=2-5" becomes "--frames" and "2-5",
        // while an unknown "--x=y" stays whole. The "--" itself is kept in the result, and nothing
        // after it is split.
        if (equals != nullptr &&
            FindOption(info, argument, static_cast<size_t>(equals - argument)) >= 0) {
            split.emplace_back(argument, static_cast<size_t>(equals - argument));
            split.emplace_back(equals + 1);
        } else {
            split.emplace_back(argument);
        }
    }
    return split;
}

std::string CommandUsage(const CommandInfo &info) {
    std::string usage = "r3dtrace ";
    usage += info.name;
    usage += ' ';
    usage += info.operands;
    for (size_t i = 0; i < info.optionCount; ++i) {
        const OptionInfo &option = info.options[i];
        // Options that may be left out stand in brackets, required ones without.
        usage += option.required ? " " : " [";
        usage += option.name;
        if (option.value != nullptr) {
            usage += ' ';
            usage += option.value;
        }
        if (!option.required) usage += ']';
    }
    return usage;
}

void PrintCommandHelp(const CommandInfo &info, FILE *out) {
    fprintf(out, "usage: %s\n%s\n", CommandUsage(info).c_str(), info.summary);
    if (info.optionCount > 0) fprintf(out, "options:\n");
    for (size_t i = 0; i < info.optionCount; ++i) {
        const OptionInfo &option = info.options[i];
        std::string left = option.name;
        if (option.value != nullptr) {
            left += ' ';
            left += option.value;
        }
        // Pads the left column to 18 characters; a longer name pushes its help text to the right
        // and is not cut.
        fprintf(out, "  %-18s %s\n", left.c_str(), option.help);
    }
    fprintf(out, "  %-18s %s\n", "-h, --help", "this text");
    if (info.moreHelp != nullptr) info.moreHelp(out);
}

bool ParseRange(const char *text, uint64_t limit, Range *range) {
    // Works on a local Range, so *range is untouched when the text is refused. With a limit of 10,
    // "5-" gives 5 to 10, "-5" gives 0 to 5 and "7" gives 7 to 7. "3-4-5" fails because the text
    // after the first dash is not a number.
    const char *dash = strchr(text, '-');
    const char *end = text + strlen(text);
    Range parsed;
    if (dash == nullptr) {
        if (!ParseNumber(text, end, &parsed.first)) return false;
        parsed.last = parsed.first;
    } else {
        // "-" alone names nothing.
        if (dash == text && dash + 1 == end) return false;
        if (dash > text && !ParseNumber(text, dash, &parsed.first)) return false;
        if (dash + 1 < end && !ParseNumber(dash + 1, end, &parsed.last)) return false;
        if (dash + 1 == end) parsed.last = limit;
    }
    if (parsed.first > parsed.last || parsed.last > limit) return false;
    *range = parsed;
    return true;
}

bool RangeOption(const CommandInfo &info, const ParsedOptions &parsed, const char *name,
                 uint64_t limit, Range *range) {
    *range = Range{0, limit};
    // *range already holds the whole, 0 to limit, and ParseRange leaves it so on failure.
    const char *text = OptionValue(info, parsed, name);
    if (text == nullptr) return true;
    if (ParseRange(text, limit, range)) return true;
    fprintf(stderr,
            "r3dtrace %s: %s wants A-B, A-, -B or N, got %s (whole numbers up to %llu, A "
            "not after B)\n",
            info.name, name, text, static_cast<unsigned long long>(limit));
    return false;
}

} // namespace r3dtrace
