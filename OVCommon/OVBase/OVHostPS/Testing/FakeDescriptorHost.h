#pragma once

// An in-memory host for the descriptor side of the plug-in interface: handle services, the
// read and write procedures of the descriptor parameters, the action descriptor, control,
// reference and registry suites and the basic suite that hands them out. It notes every call
// made without the host lock held and every suite acquisition and release.

#include "FilterAPI/FilterRecord.h"
#include "OVHostPS/HostLock.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace OV::Host::PS::Testing {

struct FakeDescriptor;

// One value of a descriptor; type tells which fields hold it.
struct FakeItem {
    FilterFourCC key = 0;
    FilterFourCC type = 0;
    int32_t integer = 0;
    double number = 0.0;
    FilterFourCC unit = 0;
    bool boolean = false;
    std::string text;
    FilterFourCC enumType = 0;
    FilterFourCC enumValue = 0;
    FilterFourCC classType = 0;
    std::shared_ptr<FakeDescriptor> object;

    static FakeItem Of(FilterFourCC key, FilterFourCC type) {
        FakeItem item;
        item.key = key;
        item.type = type;
        return item;
    }
    friend bool operator==(const FakeItem&, const FakeItem&);
};

// Values in the order they were first put; a put under a key already there replaces it.
struct FakeDescriptor {
    std::vector<FakeItem> items;

    void Put(FakeItem item);
    const FakeItem* Find(FilterFourCC key) const;
    std::vector<FilterFourCC> Keys() const;

    FakeDescriptor& Integer(FilterFourCC key, int32_t value);
    FakeDescriptor& Float(FilterFourCC key, double value);
    FakeDescriptor& UnitFloat(FilterFourCC key, FilterFourCC unit, double value);
    FakeDescriptor& Boolean(FilterFourCC key, bool value);
    FakeDescriptor& Text(FilterFourCC key, const std::string& value);
    FakeDescriptor& Enumerated(FilterFourCC key, FilterFourCC type, FilterFourCC value);
    FakeDescriptor& Object(FilterFourCC key, FilterFourCC classType, const FakeDescriptor& value);

    friend bool operator==(const FakeDescriptor&, const FakeDescriptor&) = default;
};

// A get of the wrong type answers this code.
constexpr FilterResult kWrongType = -1702;

class FakeDescriptorHost {
public:
    static inline FakeDescriptorHost* current = nullptr;

    FakeDescriptorHost();
    ~FakeDescriptorHost();
    FakeDescriptorHost(const FakeDescriptorHost&) = delete;
    FakeDescriptorHost& operator=(const FakeDescriptorHost&) = delete;

    // A handle holding descriptor, as the host would give it for playback.
    FilterHandle HandleOf(const FakeDescriptor& descriptor);
    // The descriptor in a handle made here.
    const FakeDescriptor& DescriptorIn(FilterHandle handle) const;
    bool IsLive(FilterHandle handle) const { return liveHandles.count(handle) != 0; }
    // The bytes of the record's parameter block.
    std::string ParameterBytes() const;
    // Every suite acquired was released once, and every token, descriptor and reference made
    // for the plug-in is gone again.
    bool AllReturned() const;

    // ---- Configuration ----
    std::set<std::string> missingSuites;  // names the basic suite does not offer
    std::optional<FakeItem> resolution;   // the "Rslt" the control suite answers
    bool openWriteFails = false;
    bool openReadFails = false;
    bool makeFails = false;  // the descriptor suite's make
    bool newHandleFails = false;
    bool lockHandleFails = false;
    FilterFourCC failingKey = 0;  // puts under this key answer failingResult
    FilterResult failingResult = -1;
    std::optional<FilterResult> registryGetResult;  // replaces the registry's answer to get
    std::optional<FilterResult> registerResult;     // a register that keeps nothing and answers this
    std::map<std::string, FakeDescriptor> registry;
    std::set<std::string> persistentKeys;

    // ---- Observations ----
    int unlockedCalls = 0;
    std::map<std::string, int> acquired;
    std::map<std::string, int> released;
    int setSizeCalls = 0;
    int newHandleCalls = 0;
    std::vector<std::vector<FilterFourCC>> openedKeys;  // the keys of each read open

    // ---- What the plug-in gets ----
    FilterHandleProcs handleProcs{};
    FilterWriteDescriptorProcs writeProcs{};
    FilterReadDescriptorProcs readProcs{};
    FilterActionDescriptorSuite descriptorSuite{};
    FilterActionControlSuite controlSuite{};
    FilterActionReferenceSuite referenceSuite{};
    FilterDescriptorRegistrySuite registrySuite{};
    FilterBasicSuite basic{};
    FilterDescriptorParameters descriptorParameters{};
    FilterRecord record{};

    // Installed as CurrentHostLock while the fake lives.
    HostLock lock;

    // ---- Host side state, for the C callbacks ----
    struct ReadToken {
        FakeDescriptor descriptor;
        size_t next = 0;
        const FakeItem* item = nullptr;
        FilterResult firstError = 0;
    };
    struct Reference {
        std::vector<FilterFourCC> parts;
    };
    void Note();
    std::set<FilterHandle> liveHandles;
    // Disposed handles keep their blocks until the host goes, so that no later handle takes a
    // disposed one's address and a test can tell the two apart.
    std::vector<FilterHandle> disposedHandles;
    std::map<FilterHandle, FakeDescriptor> handleDescriptors;
    std::set<FakeDescriptor*> writeTokens;
    std::set<ReadToken*> readTokens;
    std::set<FakeDescriptor*> suiteDescriptors;
    std::set<Reference*> references;
};

}  // namespace OV::Host::PS::Testing
