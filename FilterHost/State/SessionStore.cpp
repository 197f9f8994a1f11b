#include "FilterHost/State/SessionStore.h"

#include "FilterHost/Files/AtomicFile.h"
#include "FilterHost/Files/HostPaths.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace FilterHost {

namespace {

using Json = nlohmann::json;

Json Hex(const std::optional<std::vector<uint8_t>>& bytes) {
    // An absent block becomes null and an empty one "", so the two stay distinct when read back.
    if (!bytes)
        return nullptr;
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : *bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Capital digits give -1 as well, since Hex writes lower case only.
int Digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::vector<uint8_t>> Bytes(const Json& session, const char* key) {
    const Json& field = session.at(key);
    if (field.is_null())
        return std::nullopt;
    // get_ref throws when the field is not a string; Load catches it.
    const std::string& text = field.get_ref<const std::string&>();
    // Must come before the halving below, which would silently drop the last digit of an odd
    // count.
    if (text.size() % 2 != 0)
        throw std::runtime_error(std::string("\"") + key + "\" has an odd number of digits");
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = Digit(text[2 * i]);
        const int low = Digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            throw std::runtime_error(std::string("\"") + key + "\" is not lower-case hexadecimal");
        // "3f" gives 3 * 16 + 15 = 63.
        bytes[i] = uint8_t(high * 16 + low);
    }
    return bytes;
}

}  // namespace

SessionStore::SessionStore(std::filesystem::path folder, std::string identifier)
    : folder_(std::move(folder)), identifier_(std::move(identifier)) {}

SessionState SessionStore::Load(HostLog& log) const {
    std::ifstream stream(File());
    // Before the first Save there is no file, and the plug-in starts with an empty state.
    if (!stream)
        return {};
    try {
        std::ostringstream text;
        text << stream.rdbuf();
        const Json session = Json::parse(text.str());
        // A missing or non-text identifier throws here too and ends in the same handler.
        if (session.at("identifier").get<std::string>() != identifier_)
            throw std::runtime_error("it belongs to another plug-in");
        SessionState state{Bytes(session, "data"), Bytes(session, "parameters")};
        // A data handle holds at least the plug-in's own state: restored empty, it would fail
        // every later run, so the plug-in starts without one and makes a new one.
        if (state.data && state.data->empty()) {
            log.Problem(File().string() + ": empty data handle ignored");
            state.data.reset();
        }
        return state;
    } catch (const std::exception& error) {
        log.Problem(File().string() + ": corrupt session file ignored (" + error.what() + ")");
        return {};
    }
}

void SessionStore::Save(const SessionState& state) const {
    // The folder has to exist first, because the temporary file is written inside it.
    HostPaths::CreateStateFolder(folder_);
    const Json session = {
        {"identifier", identifier_}, {"data", Hex(state.data)}, {"parameters", Hex(state.parameters)}};
    AtomicFile::Write(File(), session.dump() + "\n");
}

}  // namespace FilterHost
