#pragma once

#include "OVParam/ChangeGroup.h"
#include "OVParam/Color.h"
#include "OVParam/Param.h"
#include "OVParam/Point.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace OV::Host::Param {

// The ordered set of an effect's settings with the dialog's undo/redo history.
// The host-free model: the Photoshop host's OV::Host::PS::Parameters (OVHostPS/Parameters.h) derives from it.
// Index arguments are positions in `entries`; callers guarantee they are valid.
// Setters take the value first and the index second.
class Parameters {
public:
    Parameters() = default;
    Parameters(const Parameters&) = default;
    Parameters& operator=(const Parameters&) = default;
    virtual ~Parameters();

    // Every entry's value becomes its default, each followed by ParamChanged.
    virtual void ResetToDefaults();
    virtual void WritePreset(const std::filesystem::path& path, const std::string& pluginName,
                             const std::string& version) const;
    virtual void ReadPreset(const std::filesystem::path& path);
    // Hooks around a value change made by the history or a reset; empty here.
    virtual void ParamWillChange(uint64_t index);
    virtual void ParamChanged(uint64_t index);
    virtual void AllParamsWillChange();
    virtual void AllParamsChanged();
    // Copies entries, both history lists, mark and depth.
    virtual void Assign(const Parameters& other);

    virtual double GetFloat(uint64_t index) const;
    virtual int32_t GetInt(uint64_t index) const;
    virtual bool GetBool(uint64_t index) const;
    virtual Color GetColor(uint64_t index) const;
    // Scaled to the current drawing scale unless the entry has ParamFlags::Percent.
    virtual Point GetPoint(uint64_t index) const;
    virtual std::string GetString(uint64_t index) const;
    // No kind holds such data: always null.
    virtual const void* GetData(uint64_t index) const;

    virtual double ReadFloat(uint64_t index) const;
    virtual int32_t ReadInt(uint64_t index) const;
    virtual bool ReadBool(uint64_t index) const;
    virtual Color ReadColor(uint64_t index) const;
    virtual Point ReadPoint(uint64_t index) const;
    virtual std::string ReadString(uint64_t index) const;
    virtual const void* ReadData(uint64_t index) const;

    // Clamped to min..max, min winning when it exceeds max; a NaN is stored as it is.
    virtual void SetFloat(double value, uint64_t index);
    virtual void SetInt(int32_t value, uint64_t index);
    virtual void SetBool(bool value, uint64_t index);
    virtual void SetColor(const Color& value, uint64_t index);
    // Converted from the current drawing scale unless the entry has ParamFlags::Percent.
    virtual void SetPoint(const Point& value, uint64_t index);
    virtual void SetString(const std::string& value, uint64_t index);
    virtual void SetData(const void* data, uint64_t index);

    // Like the setters, but StoreFloat and StoreInt do not clamp.
    virtual void StoreFloat(double value, uint64_t index);
    virtual void StoreInt(int32_t value, uint64_t index);
    virtual void StoreBool(bool value, uint64_t index);
    virtual void StoreColor(const Color& value, uint64_t index);
    virtual void StorePoint(const Point& value, uint64_t index);
    virtual void StoreString(const std::string& value, uint64_t index);
    virtual void StoreData(const void* data, uint64_t index);

    virtual void Update();
    // Whether a change of one entry can change others; false here.
    virtual bool HasDependentParams() const;
    virtual void UpdateDependentParams(uint64_t index);
    // The drawing scale that GetPoint and SetPoint convert to and from; 1 here.
    virtual void GetScale(float& scaleX, float& scaleY) const;

    // History. A change made outside an open group forms a group of its own.
    void BeginChangeGroup();
    void EndChangeGroup();
    void CloseChangeGroup();
    // Call before the entry at index changes.
    void RecordChange(uint64_t index);
    void RecordAllChanges();
    bool Undo();
    bool Redo();
    void SetMark();
    // Undoes or redoes until the history is as deep as when SetMark was called.
    bool RevertToMark();

    std::vector<Param> entries;
    std::vector<ChangeGroup> undoGroups;  // oldest first
    std::vector<ChangeGroup> redoGroups;  // most recently undone last
    uint64_t mark = 0;                    // undo depth at SetMark plus 1; 0 = no mark
    int32_t groupDepth = 0;               // nesting of open change groups

private:
    // Moves the last group of `from` onto the entries, saving what it replaces as a new last
    // group of `to`.
    void ApplyLastGroup(std::vector<ChangeGroup>& from, std::vector<ChangeGroup>& to);
};

}  // namespace OV::Host::Param
