#include "FilterHost/CommandLine/CommandLine.h"

#include "FilterHost/Base/Spelling.h"
#include "FilterHost/Base/UsageError.h"
#include "FilterHost/ImageFiles/ImageFormat.h"
#include "ZindleVersion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace FilterHost {

namespace {

// Accepts text only if all of it is one decimal number from lowest to highest, both included.
// std::from_chars skips no spaces and takes no plus sign; "12x" reads as 12 but leaves stop short
// of end, and a number too large for Number comes back as an error.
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
    // Only the first separator counts: "1,2,3" gives "1" and "2,3", which can be split again.
    // Either half may be empty; the callers leave it to WholeNumber to refuse that.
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
    // std::stod stops at the first character it cannot use, so "300dpi" has used 3 of 6 and is
    // refused. It also reads "inf" and "nan", hence the finite test. Empty text passes the length
    // test as 0 of 0, but value is still 0 and the last test refuses it.
    if (used != text.size() || !std::isfinite(value) || value <= 0)
        throw UsageError("--resolution: \"" + text + "\" is not a positive number");
    return value;
}

std::string Alternatives(const std::vector<std::string>& words) {
    std::string listed;
    for (const std::string& word : words)
        listed += (listed.empty() ? "" : "|") + word;
    return listed;
}

std::string OneOf(const std::string& text, const std::string& option, const std::vector<std::string>& words) {
    if (std::find(words.begin(), words.end(), text) == words.end())
        throw UsageError(option + ": \"" + text + "\" is not one of " + Alternatives(words));
    return text;
}

const std::vector<std::string> kModes{"gray", "rgb", "cmyk", "lab"};
const std::vector<std::string> kSamplings{"none", "integral", "fractional"};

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
    // "255,128,0" splits into "255" and "128,0", then into "128" and "0". A fourth component would
    // stay in blue, as in "0,7", and fail the number check below. The numbers are checked and
    // dropped; the text itself is what is kept.
    const auto [red, rest] = SplitPair(text, ',', "--pick-color", "R,G,B or cancel");
    const auto [green, blue] = SplitPair(rest, ',', "--pick-color", "R,G,B or cancel");
    for (const std::string& component : {red, green, blue})
        WholeNumber<int>(component, "--pick-color", 0, 255);
    return text;
}

// "K/N" with K from 0 to N-1.
BatchOptions::Shard ShardOf(const std::string& text) {
    const auto [part, parts] = SplitPair(text, '/', "--shard", "K/N");
    const auto count = WholeNumber<size_t>(parts, "--shard", 1, 1'000'000);
    return {WholeNumber<size_t>(part, "--shard", 0, count - 1), count};
}

using Setter = std::function<void(CommandLine&, const std::string&)>;

// Where an option is listed: --help shows the first three groups, --help-testing the last.
enum class Group { Common, Output, Batch, Testing };

struct Option {
    Group group;
    std::string value;  // the value's form in the help; empty for an option without a value
    std::string help;
    Setter set;
};

// Every option with its value: `--name VALUE` and `--name=VALUE` alike.
const std::map<std::string, Option>& Options() {
    static const std::map<std::string, Option> options{
        {"--plugins",
         {Group::Common, "DIR", "look for plug-ins in DIR first (repeatable)",
          [](CommandLine& c, const std::string& v) { c.pluginFolders.emplace_back(v); }}},
        {"--state",
         {Group::Common, "DIR", "the host's state folder (default ~/.local/state/filterhost)",
          [](CommandLine& c, const std::string& v) { c.stateFolder = v; }}},
        {"--play",
         {Group::Common, "FILE", "play back a recorded action (the settings)",
          [](CommandLine& c, const std::string& v) { c.options.playFile = v; }}},
        {"--record",
         {Group::Common, "FILE", "write the action the plug-in records",
          [](CommandLine& c, const std::string& v) { c.options.recordFile = v; }}},
        {"--dialog",
         {Group::Common, "", "show the plug-in's dialog on DISPLAY",
          [](CommandLine& c, const std::string&) { c.options.dialog = true; }}},
        {"--mask",
         {Group::Common, "FILE", "the selection: an 8-bit gray image, 255 inside",
          [](CommandLine& c, const std::string& v) { c.options.maskFile = v; }}},
        {"--mode",
         {Group::Common, Alternatives(kModes), "convert the document first",
          [](CommandLine& c, const std::string& v) { c.options.mode = OneOf(v, "--mode", kModes); }}},
        {"--resolution",
         {Group::Common, "DPI", "the document's resolution",
          [](CommandLine& c, const std::string& v) { c.options.resolution = Resolution(v); }}},
        {"--pick-color",
         {Group::Common, "R,G,B|cancel", "answer the plug-in's colour picker without showing it",
          [](CommandLine& c, const std::string& v) { c.options.pickColor = PickColor(v); }}},
        {"--progress",
         {Group::Common, "", "a progress bar on standard error (default on a terminal)",
          [](CommandLine& c, const std::string&) { c.options.progress = true; }}},
        {"--no-progress",
         {Group::Common, "", "no progress bar",
          [](CommandLine& c, const std::string&) { c.options.progress = false; }}},
        {"--stats",
         {Group::Common, "", "timings, memory and warnings as JSON on standard error",
          [](CommandLine& c, const std::string&) { c.options.stats = true; }}},
        {"--compression",
         {Group::Output, ImageFormat::Named("TIFF").CompressionWords(), "a TIFF output's (default: the input's)",
          [](CommandLine& c, const std::string& v) { c.output.tiffCompression = Compression(v); }}},
        {"--quality",
         {Group::Output, "1..100", "a JPEG output's (default: the input's, else 90)",
          [](CommandLine& c, const std::string& v) { c.output.quality = WholeNumber(v, "--quality", 1, 100); }}},
        {"--png-level",
         {Group::Output, "0..9", "a PNG output's deflate level (default 6)",
          [](CommandLine& c, const std::string& v) { c.output.pngLevel = WholeNumber(v, "--png-level", 0, 9); }}},
        {"--out-dir",
         {Group::Batch, "DIR", "makes the run a batch: every input into DIR under its own name",
          [](CommandLine& c, const std::string& v) { c.batch.outDir = v; }}},
        {"--jobs",
         {Group::Batch, "N", "(-j N) threads reading and writing files (default one per core)",
          [](CommandLine& c, const std::string& v) { c.batch.jobs = WholeNumber<unsigned>(v, "--jobs", 1, 1024); }}},
        {"--format",
         {Group::Batch, Alternatives(ImageFormat::Extensions()), "every output in this format (default: the input's)",
          [](CommandLine& c, const std::string& v) {
              c.batch.format = OneOf(v, "--format", ImageFormat::Extensions());
          }}},
        {"--overwrite",
         {Group::Batch, "", "an output may replace its input",
          [](CommandLine& c, const std::string&) { c.batch.overwrite = true; }}},
        {"--shard",
         {Group::Batch, "K/N", "only the K-th of N parts of the sorted inputs (K from 0), one per task",
          [](CommandLine& c, const std::string& v) { c.batch.shard = ShardOf(v); }}},
        {"--log",
         {Group::Testing, "FILE", "a line per call between host and plug-in",
          [](CommandLine& c, const std::string& v) { c.options.logFile = v; }}},
        {"--tile",
         {Group::Testing, "WxH", "the output tile the host suggests (0x0: the plug-in picks)",
          [](CommandLine& c, const std::string& v) {
              const auto [width, height] = SplitPair(v, 'x', "--tile", "WxH");
              c.options.tileWidth = WholeNumber<int32_t>(width, "--tile", 0, INT32_MAX);
              c.options.tileHeight = WholeNumber<int32_t>(height, "--tile", 0, INT32_MAX);
          }}},
        {"--sampling",
         {Group::Testing, Alternatives(kSamplings), "the input sampling the host offers",
          [](CommandLine& c, const std::string& v) {
              const std::string word = OneOf(v, "--sampling", kSamplings);
              c.options.sampling = word == "none"       ? int16_t(FILTER_SAMPLING_NONE)
                                   : word == "integral" ? int16_t(FILTER_SAMPLING_INTEGRAL)
                                                        : int16_t(FILTER_SAMPLING_FRACTIONAL);
          }}},
        {"--without",
         {Group::Testing, "FEATURE", "run as a host without FEATURE (a suite, a callback; repeatable)",
          [](CommandLine& c, const std::string& v) {
              const auto feature = HostOptions::FeatureNamed(v);
              if (!feature)
                  throw UsageError("--without: unknown feature \"" + v + "\"");
              c.options.without.insert(*feature);
          }}},
        {"--no-xvfb",
         {Group::Testing, "", "start no private X display for a plug-in that needs one",
          [](CommandLine& c, const std::string&) { c.options.noXvfb = true; }}},
        {"--fail-alloc-after",
         {Group::Testing, "N", "fail the plug-in's allocations after the first N",
          [](CommandLine& c, const std::string& v) {
              c.faults.failAllocAfter = WholeNumber<int64_t>(v, "--fail-alloc-after", 0, INT64_MAX);
          }}},
        {"--cancel-after",
         {Group::Testing, "N", "cancel from the plug-in's N+1-th cancel check on",
          [](CommandLine& c, const std::string& v) {
              c.faults.cancelAfter = WholeNumber<int64_t>(v, "--cancel-after", 0, INT64_MAX);
          }}},
        {"--fail-advance-after",
         {Group::Testing, "N:CODE", "answer the N+1-th advance of the filter with result CODE",
          [](CommandLine& c, const std::string& v) {
              const auto [after, code] = SplitPair(v, ':', "--fail-advance-after", "N:CODE");
              AdvanceFault fault{WholeNumber<int64_t>(after, "--fail-advance-after", 0, INT64_MAX),
                                 WholeNumber<int16_t>(code, "--fail-advance-after", INT16_MIN, INT16_MAX)};
              if (fault.code == FILTER_OK)
                  throw UsageError("--fail-advance-after: CODE must be a non-zero result code");
              c.faults.failAdvance = fault;
          }}},
    };
    return options;
}

// The words that print a text instead of running a command.
const std::map<std::string, CommandLine::Request>& Requests() {
    static const std::map<std::string, CommandLine::Request> requests{
        {"--help", CommandLine::Request::Help},
        {"-h", CommandLine::Request::Help},
        {"--help-testing", CommandLine::Request::TestingHelp},
        {"--version", CommandLine::Request::Version}};
    return requests;
}

size_t ArgumentsOf(const std::string& command) {
    static const std::map<std::string, size_t> counts{{"list", 0}, {"about", 1}, {"apply", 3}, {"repeat", 3}};
    const auto found = counts.find(command);
    if (found == counts.end()) {
        const auto near = Spelling::Nearest(command, {"list", "about", "apply", "repeat"});
        throw UsageError("unknown command \"" + command + "\"" + (near ? " (did you mean " + *near + "?)" : ""));
    }
    return found->second;
}

// "-j" is "--jobs", and "-jN" "--jobs=N", as make and ninja take them.
std::string JobsAsLongOption(const std::string& word) {
    // "-j8" becomes "--jobs=8", while a bare "-j" becomes "--jobs" and takes the next word.
    // Anything else that starts with "-j" also lands here, so "-jx" fails later as a bad --jobs
    // value.
    if (word.compare(0, 2, "-j") != 0)
        return word;
    return word.size() == 2 ? "--jobs" : "--jobs=" + word.substr(2);
}

bool IsOption(const std::string& word) { return word.size() >= 2 && word[0] == '-'; }

[[noreturn]] void RefuseUnknownOption(const std::string& name) {
    std::vector<std::string> known;
    for (const auto& [option, unused] : Options())
        known.push_back(option);
    for (const auto& [word, unused] : Requests())
        known.push_back(word);
    // A short option is too short for a slip to be told from another option.
    const bool isLong = name.compare(0, 2, "--") == 0;
    const std::optional<std::string> near = isLong ? Spelling::Nearest(name, known) : std::nullopt;
    throw UsageError("unknown option \"" + name + "\"" + (near ? " (did you mean " + *near + "?)" : ""));
}

// A batch: apply or repeat with --out-dir, a plug-in and at least one input. The batch's
// other options mean nothing without it.
void CheckBatch(const CommandLine& line) {
    const BatchOptions& batch = line.batch;
    if (!batch.Active()) {
        if (batch.jobs || batch.format || batch.overwrite || batch.shard)
            throw UsageError("-j, --format, --overwrite and --shard need --out-dir");
        return;
    }
    if (line.command != "apply" && line.command != "repeat")
        throw UsageError("--out-dir is for apply and repeat");
    if (line.arguments.size() < 2)
        throw UsageError(line.command + " --out-dir takes a plug-in and at least one input");
}

// The options of group, one line each.
std::string OptionLines(Group group) {
    std::string lines;
    for (const auto& [name, option] : Options()) {
        if (option.group != group)
            continue;
        std::string head = "  " + name + (option.value.empty() ? "" : " " + option.value);
        head.resize(std::max<size_t>(head.size() + 2, 30), ' ');
        lines += head + option.help + "\n";
    }
    return lines;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& words) {
    CommandLine line;
    // --help anywhere answers, whatever else the line holds.
    for (const std::string& word : words)
        if (const auto request = Requests().find(word); request != Requests().end()) {
            line.request = request->second;
            return line;
        }
    std::vector<std::string> positional;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = JobsAsLongOption(words[i]);
        if (!IsOption(word)) {
            positional.push_back(word);
            continue;
        }
        const size_t equals = word.compare(0, 2, "--") == 0 ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, equals);
        const auto option = Options().find(name);
        if (option == Options().end())
            RefuseUnknownOption(name);
        const Setter& set = option->second.set;
        if (option->second.value.empty()) {
            if (equals != std::string::npos)
                throw UsageError(name + " takes no value");
            set(line, {});
        } else if (equals != std::string::npos) {
            set(line, word.substr(equals + 1));
        } else if (i + 1 < words.size()) {
            set(line, words[++i]);
        } else {
            throw UsageError(name + " needs a value");
        }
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
    return "usage: filterhost [OPTIONS] COMMAND ...\n"
           "commands:\n"
           "  list                               installed plug-ins: name, identifier, version, bundle\n"
           "  about  PLUGIN                      the plug-in's about stage\n"
           "  apply  PLUGIN INPUT OUTPUT         the filter chosen from the menu\n"
           "  repeat PLUGIN INPUT OUTPUT         the last filter repeated\n"
           "  apply|repeat PLUGIN --out-dir DIR INPUT...\n"
           "                                     a batch: every input, into DIR under its own name\n"
           "options:\n" +
           OptionLines(Group::Common) + "output:\n" + OptionLines(Group::Output) + "batch (with --out-dir):\n" +
           OptionLines(Group::Batch) + "help:\n" +
           "  -h, --help                  this text; --help-testing: the switches for testing hosts and plug-ins\n"
           "  --version                   the host's version\n"
           "exit status: 0 done, 1 the plug-in failed, 2 usage or file error, 3 cancelled,\n"
           "             4 the output is written but the session or the --record action is not,\n"
           "             5 (--out-dir) some inputs failed, each named; the others are written\n";
}

std::string CommandLine::Answer(Request request) {
    if (request == Request::Version)
        return std::string("filterhost ") + kZindleVersion + "\n";
    if (request == Request::TestingHelp)
        return "switches for testing hosts and plug-ins (the protocol, injected faults):\n" +
               OptionLines(Group::Testing);
    return Usage();
}

}  // namespace FilterHost
