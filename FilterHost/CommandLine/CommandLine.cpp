#include "FilterHost/CommandLine/CommandLine.h"

#include "FilterHost/Base/UsageError.h"
#include "FilterHost/ImageFiles/ImageFormat.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace FilterHost {

namespace {

template <class Number>
Number WholeNumber(const std::string& text, const std::string& option, Number lowest, Number highest) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        throw UsageError(option + ": \"" + text + "\" is not a whole number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest));
    return value;
}

// "A<separator>B" split in two, or a usage error showing form.
std::pair<std::string, std::string> SplitPair(const std::string& text, char separator, const std::string& option,
                                              const char* form) {
    const size_t at = text.find(separator);
    if (at == std::string::npos)
        throw UsageError(option + ": \"" + text + "\" is not of the form " + form);
    return {text.substr(0, at), text.substr(at + 1)};
}

double Resolution(const std::string& text) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value) || value <= 0)
        throw UsageError("--resolution: \"" + text + "\" is not a positive number");
    return value;
}

std::string OneOf(const std::string& text, const std::string& option, const std::vector<std::string>& words) {
    std::string listed;
    for (const std::string& word : words) {
        if (text == word)
            return text;
        listed += (listed.empty() ? "" : "|") + word;
    }
    throw UsageError(option + ": \"" + text + "\" is not one of " + listed);
}

// The compression of a TIFF output.
uint16_t Compression(const std::string& text) {
    const ImageFormat& tiff = ImageFormat::Named("TIFF");
    const std::optional<uint16_t> compression = tiff.CompressionNamed(text);
    if (!compression)
        throw UsageError("--compression: \"" + text + "\" is not one of " + tiff.CompressionWords());
    return *compression;
}

std::string PickColor(const std::string& text) {
    if (text == "cancel")
        return text;
    const auto [red, rest] = SplitPair(text, ',', "--pick-color", "R,G,B or cancel");
    const auto [green, blue] = SplitPair(rest, ',', "--pick-color", "R,G,B or cancel");
    for (const std::string& component : {red, green, blue})
        WholeNumber<int>(component, "--pick-color", 0, 255);
    return text;
}

using Setter = std::function<void(CommandLine&, const std::string&)>;

// Options that take a value.
const std::map<std::string, Setter>& ValuedOptions() {
    static const std::map<std::string, Setter> options{
        {"--plugins", [](CommandLine& c, const std::string& v) { c.pluginFolders.emplace_back(v); }},
        {"--state", [](CommandLine& c, const std::string& v) { c.stateFolder = v; }},
        {"--play", [](CommandLine& c, const std::string& v) { c.options.playFile = v; }},
        {"--record", [](CommandLine& c, const std::string& v) { c.options.recordFile = v; }},
        {"--mask", [](CommandLine& c, const std::string& v) { c.options.maskFile = v; }},
        {"--log", [](CommandLine& c, const std::string& v) { c.options.logFile = v; }},
        {"--resolution", [](CommandLine& c, const std::string& v) { c.options.resolution = Resolution(v); }},
        {"--mode",
         [](CommandLine& c, const std::string& v) {
             c.options.mode = OneOf(v, "--mode", {"gray", "rgb", "cmyk", "lab"});
         }},
        {"--pick-color", [](CommandLine& c, const std::string& v) { c.options.pickColor = PickColor(v); }},
        {"--compression", [](CommandLine& c, const std::string& v) { c.output.tiffCompression = Compression(v); }},
        {"--quality",
         [](CommandLine& c, const std::string& v) { c.output.quality = WholeNumber(v, "--quality", 1, 100); }},
        {"--png-level",
         [](CommandLine& c, const std::string& v) { c.output.pngLevel = WholeNumber(v, "--png-level", 0, 9); }},
        {"--tile",
         [](CommandLine& c, const std::string& v) {
             const auto [width, height] = SplitPair(v, 'x', "--tile", "WxH");
             c.options.tileWidth = WholeNumber<int32_t>(width, "--tile", 0, INT32_MAX);
             c.options.tileHeight = WholeNumber<int32_t>(height, "--tile", 0, INT32_MAX);
         }},
        {"--sampling",
         [](CommandLine& c, const std::string& v) {
             const std::string word = OneOf(v, "--sampling", {"none", "integral", "fractional"});
             c.options.sampling = word == "none"       ? int16_t(FILTER_SAMPLING_NONE)
                                  : word == "integral" ? int16_t(FILTER_SAMPLING_INTEGRAL)
                                                       : int16_t(FILTER_SAMPLING_FRACTIONAL);
         }},
        {"--without",
         [](CommandLine& c, const std::string& v) {
             const auto feature = HostOptions::FeatureNamed(v);
             if (!feature)
                 throw UsageError("--without: unknown feature \"" + v + "\"");
             c.options.without.insert(*feature);
         }},
        {"--fail-alloc-after",
         [](CommandLine& c, const std::string& v) {
             c.faults.failAllocAfter = WholeNumber<int64_t>(v, "--fail-alloc-after", 0, INT64_MAX);
         }},
        {"--cancel-after",
         [](CommandLine& c, const std::string& v) {
             c.faults.cancelAfter = WholeNumber<int64_t>(v, "--cancel-after", 0, INT64_MAX);
         }},
        {"--out-dir", [](CommandLine& c, const std::string& v) { c.batch.outDir = v; }},
        {"--jobs",
         [](CommandLine& c, const std::string& v) { c.batch.jobs = WholeNumber<unsigned>(v, "--jobs", 1, 1024); }},
        {"--format", [](CommandLine& c,
                        const std::string& v) { c.batch.format = OneOf(v, "--format", ImageFormat::Extensions()); }},
        {"--fail-advance-after",
         [](CommandLine& c, const std::string& v) {
             const auto [after, code] = SplitPair(v, ':', "--fail-advance-after", "N:CODE");
             AdvanceFault fault{WholeNumber<int64_t>(after, "--fail-advance-after", 0, INT64_MAX),
                                WholeNumber<int16_t>(code, "--fail-advance-after", INT16_MIN, INT16_MAX)};
             if (fault.code == FILTER_OK)
                 throw UsageError("--fail-advance-after: CODE must be a non-zero result code");
             c.faults.failAdvance = fault;
         }},
    };
    return options;
}

// Options without a value.
const std::map<std::string, Setter>& Flags() {
    static const std::map<std::string, Setter> flags{
        {"--dialog", [](CommandLine& c, const std::string&) { c.options.dialog = true; }},
        {"--stats", [](CommandLine& c, const std::string&) { c.options.stats = true; }},
        {"--progress", [](CommandLine& c, const std::string&) { c.options.progress = true; }},
        {"--no-progress", [](CommandLine& c, const std::string&) { c.options.progress = false; }},
        {"--no-xvfb", [](CommandLine& c, const std::string&) { c.options.noXvfb = true; }},
        {"--overwrite", [](CommandLine& c, const std::string&) { c.batch.overwrite = true; }},
    };
    return flags;
}

size_t ArgumentsOf(const std::string& command) {
    static const std::map<std::string, size_t> counts{{"list", 0}, {"about", 1}, {"apply", 3}, {"repeat", 3}};
    const auto found = counts.find(command);
    if (found == counts.end())
        throw UsageError("unknown command \"" + command + "\"");
    return found->second;
}

// "-j" is "--jobs", and "-jN" "--jobs=N", as make and ninja take them.
std::string JobsAsLongOption(const std::string& word) {
    if (word.compare(0, 2, "-j") != 0)
        return word;
    return word.size() == 2 ? "--jobs" : "--jobs=" + word.substr(2);
}

// A batch: apply or repeat with --out-dir, a plug-in and at least one input. The batch's
// other options mean nothing without it.
void CheckBatch(const CommandLine& line) {
    const BatchOptions& batch = line.batch;
    if (!batch.Active()) {
        if (batch.jobs || batch.format || batch.overwrite)
            throw UsageError("-j, --format and --overwrite need --out-dir");
        return;
    }
    if (line.command != "apply" && line.command != "repeat")
        throw UsageError("--out-dir is for apply and repeat");
    if (line.arguments.size() < 2)
        throw UsageError(line.command + " --out-dir takes a plug-in and at least one input");
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& words) {
    CommandLine line;
    std::vector<std::string> positional;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = JobsAsLongOption(words[i]);
        if (word == "--help" || word == "-h")
            return {};
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            positional.push_back(word);
            continue;
        }
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (const auto flag = Flags().find(name); flag != Flags().end()) {
            if (equals != std::string::npos)
                throw UsageError(name + " takes no value");
            flag->second(line, {});
            continue;
        }
        const auto option = ValuedOptions().find(name);
        if (option == ValuedOptions().end())
            throw UsageError("unknown option \"" + name + "\"");
        if (equals != std::string::npos)
            option->second(line, word.substr(equals + 1));
        else if (i + 1 < words.size())
            option->second(line, words[++i]);
        else
            throw UsageError(name + " needs a value");
    }
    if (positional.empty())
        throw UsageError("no command given");
    line.command = positional.front();
    line.arguments.assign(positional.begin() + 1, positional.end());
    const size_t wanted = ArgumentsOf(line.command);
    CheckBatch(line);
    if (!line.batch.Active() && line.arguments.size() != wanted)
        throw UsageError(line.command + " takes " + std::to_string(wanted) + " argument(s), not " +
                         std::to_string(line.arguments.size()));
    return line;
}

std::string CommandLine::Usage() {
    return "usage: filterhost [--plugins DIR]... [--state DIR] COMMAND ...\n"
           "  list                                  installed plug-ins: name, identifier, version, bundle path\n"
           "  about  PLUGIN                         the about stage\n"
           "  apply  PLUGIN INPUT OUTPUT [OPTIONS]  the filter chosen from the menu\n"
           "  repeat PLUGIN INPUT OUTPUT [OPTIONS]  the last filter repeated\n"
           "  apply|repeat PLUGIN --out-dir DIR INPUT... [-j N] [--format EXT] [--overwrite]\n"
           "                                        every input, into DIR under its own name\n"
           "options: --dialog --play FILE --record FILE --mask FILE --resolution DPI --tile WxH\n"
           "         --mode gray|rgb|cmyk|lab --progress --no-progress --log FILE --stats\n"
           "         --without FEATURE --sampling none|integral|fractional --fail-alloc-after N\n"
           "         --cancel-after N --fail-advance-after N:CODE --pick-color R,G,B|cancel --no-xvfb\n"
           "output:  --compression " +
           ImageFormat::Named("TIFF").CompressionWords() +
           " (TIFF; default: the input's)\n"
           "         --quality 1..100 (JPEG; default: the input's, else 90) --png-level 0..9 (default 6)\n"
           "exit status: 0 done, 1 the plug-in failed, 2 usage or file error, 3 cancelled,\n"
           "             4 the output is written but the session or the --record action is not,\n"
           "             5 (--out-dir) some inputs failed, each named; the others are written\n";
}

}  // namespace FilterHost
