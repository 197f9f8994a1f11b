// Feeds arbitrary text as a plug-in's session file: reading it never throws and never changes
// the file, an empty data handle is never restored, and a state that is read saves to a file
// that reads as the same state.
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Testing/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace FilterHost;
    static const Testing::TempFolder temp;
    const SessionStore store(temp.Path(), "org.example.fuzz");
    const std::string text(reinterpret_cast<const char*>(data), size);
    temp.Write(store.File().filename().string(), text);
    HostLog log;
    const SessionState state = store.Load(log);
    if (Testing::ReadText(store.File()) != text)
        std::abort();  // reading left the file as it was
    if (state.data && state.data->empty())
        std::abort();  // an empty data handle would fail every later run
    if (state == SessionState{})
        return 0;
    store.Save(state);
    if (store.Load(log) != state)
        std::abort();  // what was read must save and read back unchanged
    return 0;
}
