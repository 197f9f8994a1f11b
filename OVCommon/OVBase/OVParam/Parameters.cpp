/*
 * Gives indexed, typed access to a list of entries and keeps their undo history. Values pass
 * through Get and Set, with Read and Store as a second pair built mostly on the first; the change
 * hooks do nothing here. For undo, RecordChange must run before a value is altered, as it saves
 * the current one into the open group. Undo, Redo and RevertToMark then move groups between
 * undoGroups and redoGroups, swapping saved and current values. An index is not checked, so it
 * must be below the number of entries.
 */
#include "OVParam/Parameters.h"

#include "OVParam/ParamFlags.h"
#include "OVParam/PresetFile.h"

namespace OV::Host::Param {

namespace {

// The lower bound takes precedence: an entry whose min exceeds its max always receives min.
// A NaN fails both comparisons and is kept as it is.
template <class T>
T Clamped(T value, T min, T max) {
    // With value 5, min 10 and max 3, the value first becomes 3 and then 10.
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    return value;
}

}  // namespace

Parameters::~Parameters() = default;

// Nothing is recorded here; a caller that wants this to be undoable calls RecordAllChanges first.
void Parameters::ResetToDefaults() {
    for (uint64_t index = 0; index < entries.size(); ++index) {
        entries[index].value = entries[index].defaultValue;
        ParamChanged(index);
    }
}

void Parameters::WritePreset(const std::filesystem::path& path, const std::string& pluginName,
                             const std::string& version) const {
    PresetFile::Write(*this, path, pluginName, version);
}

void Parameters::ReadPreset(const std::filesystem::path& path) { PresetFile::Read(*this, path); }

void Parameters::ParamWillChange(uint64_t) {}

void Parameters::ParamChanged(uint64_t) {}

void Parameters::AllParamsWillChange() {
    for (uint64_t index = 0; index < entries.size(); ++index)
        ParamWillChange(index);
}

void Parameters::AllParamsChanged() {
    for (uint64_t index = 0; index < entries.size(); ++index)
        ParamChanged(index);
}

// The qualified call assigns just the Parameters part of the object.
void Parameters::Assign(const Parameters& other) { Parameters::operator=(other); }

double Parameters::GetFloat(uint64_t index) const { return entries[index].value.AsFloat(); }

int32_t Parameters::GetInt(uint64_t index) const { return entries[index].value.AsInt(); }

bool Parameters::GetBool(uint64_t index) const { return entries[index].value.AsBool(); }

Color Parameters::GetColor(uint64_t index) const { return entries[index].value.AsColor(); }

Point Parameters::GetPoint(uint64_t index) const {
    const Param& entry = entries[index];
    Point point = entry.value.AsPoint();
    // Points are stored unscaled. With a scale of 0.5 a stored 100 reads as 50, and SetPoint(50)
    // stores 100 again. Percent entries skip both conversions.
    if (!(entry.flags & ParamFlags::Percent)) {
        float scaleX = 1.0f, scaleY = 1.0f;
        GetScale(scaleX, scaleY);
        point.horizontal *= scaleX;
        point.vertical *= scaleY;
    }
    return point;
}

std::string Parameters::GetString(uint64_t index) const { return entries[index].value.text; }

const void* Parameters::GetData(uint64_t) const { return nullptr; }

double Parameters::ReadFloat(uint64_t index) const { return GetFloat(index); }

int32_t Parameters::ReadInt(uint64_t index) const { return GetInt(index); }

bool Parameters::ReadBool(uint64_t index) const { return GetBool(index); }

Color Parameters::ReadColor(uint64_t index) const { return GetColor(index); }

Point Parameters::ReadPoint(uint64_t index) const { return GetPoint(index); }

std::string Parameters::ReadString(uint64_t index) const { return GetString(index); }

const void* Parameters::ReadData(uint64_t index) const { return GetData(index); }

void Parameters::SetFloat(double value, uint64_t index) {
    Param& entry = entries[index];
    entry.value.SetFloat(Clamped(value, entry.min.AsFloat(), entry.max.AsFloat()));
}

void Parameters::SetInt(int32_t value, uint64_t index) {
    Param& entry = entries[index];
    entry.value.SetInt(Clamped(value, entry.min.AsInt(), entry.max.AsInt()));
}

void Parameters::SetBool(bool value, uint64_t index) { entries[index].value.SetBool(value); }

void Parameters::SetColor(const Color& value, uint64_t index) { entries[index].value.SetColor(value); }

void Parameters::SetPoint(const Point& value, uint64_t index) {
    Param& entry = entries[index];
    Point stored = value;
    if (!(entry.flags & ParamFlags::Percent)) {
        float scaleX = 1.0f, scaleY = 1.0f;
        GetScale(scaleX, scaleY);
        stored.horizontal /= scaleX;
        stored.vertical /= scaleY;
    }
    entry.value.SetPoint(stored);
}

void Parameters::SetString(const std::string& value, uint64_t index) { entries[index].value.text = value; }

void Parameters::SetData(const void*, uint64_t) {}

// StoreFloat and StoreInt skip the clamping to min and max; the other Store methods do the same as
// their Set counterparts.
void Parameters::StoreFloat(double value, uint64_t index) { entries[index].value.SetFloat(value); }

void Parameters::StoreInt(int32_t value, uint64_t index) { entries[index].value.SetInt(value); }

void Parameters::StoreBool(bool value, uint64_t index) { SetBool(value, index); }

void Parameters::StoreColor(const Color& value, uint64_t index) { SetColor(value, index); }

void Parameters::StorePoint(const Point& value, uint64_t index) { SetPoint(value, index); }

void Parameters::StoreString(const std::string& value, uint64_t index) { SetString(value, index); }

void Parameters::StoreData(const void* data, uint64_t index) { SetData(data, index); }

void Parameters::Update() {}

bool Parameters::HasDependentParams() const { return false; }

void Parameters::UpdateDependentParams(uint64_t) {}

void Parameters::GetScale(float& scaleX, float& scaleY) const {
    scaleX = 1.0f;
    scaleY = 1.0f;
}

// Groups may nest: only the outermost call opens a new undo step, and inner calls just raise the
// depth.
void Parameters::BeginChangeGroup() {
    if (groupDepth++ <= 0)
        undoGroups.emplace_back();
}

void Parameters::EndChangeGroup() {
    // At depth 2 this only counts down; at depth 1 it closes the step. A surplus call ends in
    // CloseChangeGroup too, which puts the depth back to 0.
    if (groupDepth-- <= 1)
        CloseChangeGroup();
}

void Parameters::CloseChangeGroup() {
    groupDepth = 0;
    // An empty step would make one Undo appear to do nothing.
    if (!undoGroups.empty() && undoGroups.back().empty())
        undoGroups.pop_back();
}

void Parameters::RecordChange(uint64_t index) {
    // Such an entry also leaves the redo history alone and gets no ParamWillChange from here.
    if (entries[index].flags & ParamFlags::NoUndo)
        return;
    // A new change starts a different future, so the undone steps no longer fit.
    redoGroups.clear();
    // An open group normally exists; a depth copied in without one starts a group too.
    if (groupDepth < 1 || undoGroups.empty())
        undoGroups.emplace_back();
    ChangeGroup& group = undoGroups.back();
    // The first saved value wins. If an entry goes from 1 to 2 to 3 within one group, undo must
    // return to 1.
    if (group.contains(index))
        return;
    // The hook runs before the copy, so a value it alters is saved as altered.
    ParamWillChange(index);
    group.emplace(index, entries[index].value);
}

void Parameters::RecordAllChanges() {
    // The group turns all entries into one undo step, or adds them to a step that is already open.
    BeginChangeGroup();
    for (uint64_t index = 0; index < entries.size(); ++index)
        RecordChange(index);
    EndChangeGroup();
}

// Restores the newest group of one list and adds its inverse to the other. from must not be empty,
// and the two lists must differ, since growing one while reading from it could invalidate the
// group.
void Parameters::ApplyLastGroup(std::vector<ChangeGroup>& from, std::vector<ChangeGroup>& to) {
    ChangeGroup& inverse = to.emplace_back();
    for (const auto& [index, saved] : from.back()) {
        ParamWillChange(index);
        // Must come before the assignment: with saved 1 and current 3, the inverse keeps 3 and the
        // entry gets 1.
        inverse.emplace(index, entries[index].value);
        entries[index].value = saved;
        ParamChanged(index);
    }
    // The loop reads from this group, so it is removed last.
    from.pop_back();
}

bool Parameters::Undo() {
    // Ends a step that is still open, so that it is undone as a whole or dropped if empty.
    CloseChangeGroup();
    if (undoGroups.empty())
        return false;
    ApplyLastGroup(undoGroups, redoGroups);
    return true;
}

bool Parameters::Redo() {
    CloseChangeGroup();
    if (redoGroups.empty())
        return false;
    ApplyLastGroup(redoGroups, undoGroups);
    return true;
}

// The added 1 leaves 0 free to mean that no mark is set. With two steps recorded, mark is 3.
void Parameters::SetMark() { mark = undoGroups.size() + 1; }

bool Parameters::RevertToMark() {
    CloseChangeGroup();
    if (mark == 0)
        return false;
    const uint64_t target = mark - 1;
    if (target < undoGroups.size()) {
        // Steps newer than the mark are undone and remain available to Redo.
        while (undoGroups.size() > target)
            ApplyLastGroup(undoGroups, redoGroups);
        return true;
    }
    if (target > undoGroups.size()) {
        // The mark lies in undone steps that a later change has discarded. Marked at 3 steps, then
        // two undos and one new change leave 2 steps and nothing to redo, so no value is touched.
        if (redoGroups.empty())
            return false;
        // Stops at the mark or when the redo steps run out, whichever comes first.
        while (undoGroups.size() < target && !redoGroups.empty())
            ApplyLastGroup(redoGroups, undoGroups);
    }
    // Also reached when the history already stands at the mark.
    return true;
}

}  // namespace OV::Host::Param
