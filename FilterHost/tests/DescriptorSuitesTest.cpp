// The action descriptor, reference, control and registry suites through their C tables.
#include "FilterHost/Suites/ActionControlSuite.h"
#include "FilterHost/Suites/ActionDescriptorSuite.h"
#include "FilterHost/Suites/ActionReferenceSuite.h"
#include "FilterHost/Suites/DescriptorRegistrySuite.h"
#include "FilterHost/Testing/DescriptorHarness.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace FilterHost::Testing {
namespace {

// The fixture calls the suites as a plug-in does, through their tables of C functions. Those calls
// name no object, so the active-instance members decide which suite objects they reach. What the
// plug-in side holds is only a token, which it must free.
class DescriptorSuitesTest : public ::testing::Test {
protected:
    // Uses EXPECT because a fatal ASSERT is allowed only in functions that return void. A failed
    // make therefore shows up as a null token in the test.
    FilterActionDescriptor Made() {
        FilterActionDescriptor descriptor = nullptr;
        EXPECT_EQ(suite.make(&descriptor), FILTER_OK);
        return descriptor;
    }

    DescriptorHarness h;
    // The order of these members matters. They are built from top to bottom: the suites need the
    // harness, control needs the other two suites, and an instance can be made active only once it
    // exists. Destruction runs the other way, so the suites are deactivated before they go.
    ActionDescriptorSuite descriptors{h.handles, h.log};
    ActionReferenceSuite references{h.log};
    ActionControlSuite control{descriptors, references, h.log};
    ActiveInstance<ActionDescriptorSuite> activeDescriptors{descriptors};
    ActiveInstance<ActionReferenceSuite> activeReferences{references};
    ActiveInstance<ActionControlSuite> activeControl{control};
    const FilterActionDescriptorSuite& suite = *ActionDescriptorSuite::Table();
    const FilterActionReferenceSuite& referenceSuite = *ActionReferenceSuite::Table();
    const FilterActionControlSuite& controlSuite = *ActionControlSuite::Table();
};

TEST_F(DescriptorSuitesTest, EveryKindPutIsGotBackAndMissingOrMistypedKeysFail) {
    FilterActionDescriptor point = Made();
    // Only the horizontal value is set before the point is put into d; the vertical one follows
    // later, to show which state was stored.
    suite.putFloat(point, FILTER_KEY_HORIZONTAL, 0.25);
    FilterActionDescriptor d = Made();
    suite.putInteger(d, Code("ZnFs"), 12);
    suite.putFloat(d, Code("ZnEt"), 2.5);
    suite.putUnitFloat(d, Code("ZnEw"), FILTER_UNIT_PIXELS, 40);
    suite.putString(d, Code("ZnTx"), "Speech");
    suite.putBoolean(d, Code("ZnSh"), 1);
    suite.putEnumerated(d, Code("ZnEl"), Code("Znab"), Code("Znac"));
    ASSERT_EQ(suite.putObject(d, Code("ZnPt"), FILTER_CLASS_POINT, point), FILTER_OK);
    suite.putFloat(point, FILTER_KEY_VERTICAL, 9);  // the object was copied when put
    EXPECT_EQ(suite.free(point), FILTER_OK);

    int32_t integer = 0;
    double number = 0;
    FilterFourCC unit = 0, type = 0, value = 0;
    FilterBool flag = 0;
    uint32_t length = 0;
    char text[16];
    EXPECT_EQ(suite.getInteger(d, Code("ZnFs"), &integer), FILTER_OK);
    EXPECT_EQ(integer, 12);
    EXPECT_EQ(suite.getFloat(d, Code("ZnEt"), &number), FILTER_OK);
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(suite.getUnitFloat(d, Code("ZnEw"), &unit, &number), FILTER_OK);
    EXPECT_EQ(unit, FILTER_UNIT_PIXELS);
    EXPECT_EQ(number, 40.0);
    // The length counts the bytes of "Speech" without the final zero, so a buffer for the whole
    // text needs one more, 7.
    EXPECT_EQ(suite.getStringLength(d, Code("ZnTx"), &length), FILTER_OK);
    EXPECT_EQ(length, 6u);
    // A short buffer is no error: with 4 bytes the text is cut to three letters and a zero, and
    // the call still succeeds.
    EXPECT_EQ(suite.getString(d, Code("ZnTx"), text, 4), FILTER_OK);
    EXPECT_STREQ(text, "Spe") << "at most maxLength - 1 bytes and a zero";
    EXPECT_EQ(suite.getBoolean(d, Code("ZnSh"), &flag), FILTER_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(suite.getEnumerated(d, Code("ZnEl"), &type, &value), FILTER_OK);
    EXPECT_EQ(type, Code("Znab"));
    EXPECT_EQ(value, Code("Znac"));
    FilterActionDescriptor object = nullptr;
    // Returns a new token that the caller has to free, separate from the one of d.
    EXPECT_EQ(suite.getObject(d, Code("ZnPt"), &type, &object), FILTER_OK);
    EXPECT_EQ(type, FILTER_CLASS_POINT);
    // Starts at 1, so the 0 checked below must have been written by the call.
    FilterBool has = 1;
    EXPECT_EQ(suite.hasKey(object, FILTER_KEY_VERTICAL, &has), FILTER_OK);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(suite.getFloat(object, FILTER_KEY_HORIZONTAL, &number), FILTER_OK);
    EXPECT_EQ(number, 0.25);
    EXPECT_EQ(suite.free(object), FILTER_OK);

    EXPECT_EQ(suite.getType(d, Code("ZnEw"), &type), FILTER_OK);
    EXPECT_EQ(type, FILTER_TYPE_UNIT_FLOAT);
    // A missing key and a key of another kind give different codes. Kinds are not converted
    // either: the integer under ZnFs cannot be read as a float.
    EXPECT_EQ(suite.getInteger(d, Code("none"), &integer), FILTER_ERR_NO_ENTRY);
    EXPECT_EQ(suite.getType(d, Code("none"), &type), FILTER_ERR_NO_ENTRY);
    EXPECT_EQ(suite.getFloat(d, Code("ZnFs"), &number), ActionDescriptorSuite::kWrongType);
    // A length of 0 leaves no room even for the final zero, so it is refused and not treated as a
    // cut.
    EXPECT_EQ(suite.getString(d, Code("ZnTx"), text, 0), FILTER_ERR_PARAM);
    EXPECT_EQ(suite.free(d), FILTER_OK);
    EXPECT_EQ(suite.free(d), FILTER_ERR_PARAM) << "freed twice";
    EXPECT_EQ(suite.getInteger(d, Code("ZnFs"), &integer), FILTER_ERR_PARAM) << "a freed token";
    // All three tokens, point, object and d, have been freed by now, so the end of the run has
    // nothing to report.
    EXPECT_TRUE(descriptors.EndRun().empty());
}

TEST_F(DescriptorSuitesTest, HandlesConvertBothWaysAndWithTheReadProcedures) {
    FilterActionDescriptor d = Made();
    suite.putInteger(d, Code("ZnFs"), 5);
    FilterHandle contents = nullptr;
    ASSERT_EQ(suite.asHandle(d, &contents), FILTER_OK);
    FilterReadDescriptor reader = h.read.openReadDescriptorProc(contents, nullptr);
    ASSERT_NE(reader, nullptr) << "the read procedures read what the suite wrote";
    h.read.closeReadDescriptorProc(reader);

    FilterActionDescriptor back = nullptr;
    ASSERT_EQ(suite.handleToDescriptor(contents, &back), FILTER_OK);
    int32_t integer = 0;
    EXPECT_EQ(suite.getInteger(back, Code("ZnFs"), &integer), FILTER_OK);
    EXPECT_EQ(integer, 5);
    // Valid JSON text, but not the contents that asHandle writes, so the conversion must refuse
    // it.
    FilterHandle garbage = h.TextHandle("{}");
    // Any value but null would do, and it is not read through. It proves that a failing call
    // clears the output and does not leave the caller with an old token.
    FilterActionDescriptor none = reinterpret_cast<FilterActionDescriptor>(1);
    EXPECT_EQ(suite.handleToDescriptor(garbage, &none), FILTER_ERR_PARAM);
    EXPECT_EQ(none, nullptr);
    for (FilterActionDescriptor token : {d, back})
        suite.free(token);
    // Tokens and handles are freed apart: a handle made by asHandle stays with the caller after
    // its descriptor is gone, and handleToDescriptor does not take over the one it reads.
    for (FilterHandle handle : {contents, garbage})
        h.service.Dispose(handle);
}

TEST_F(DescriptorSuitesTest, TheResolutionQueryAnswersTheDocumentResolution) {
    // The value that the query should return. The answer carries it as a number with the density
    // unit, so both parts are checked below.
    control.SetResolution(300);
    FilterActionReference reference = nullptr;
    ASSERT_EQ(referenceSuite.make(&reference), FILTER_OK);
    referenceSuite.putProperty(reference, FILTER_CLASS_PROPERTY, FILTER_KEY_RESOLUTION);
    // Completes the path: the property was put first, and now the document that it belongs to.
    referenceSuite.putEnumerated(reference, FILTER_CLASS_DOCUMENT, FILTER_TYPE_ORDINAL, FILTER_ENUM_TARGET);
    FilterActionDescriptor answer = nullptr;
    ASSERT_EQ(controlSuite.get(&answer, reference), FILTER_OK);
    FilterFourCC type = 0, unit = 0;
    double resolution = 0;
    EXPECT_EQ(suite.getType(answer, FILTER_KEY_RESOLUTION, &type), FILTER_OK);
    EXPECT_EQ(type, FILTER_TYPE_UNIT_FLOAT);
    EXPECT_EQ(suite.getUnitFloat(answer, FILTER_KEY_RESOLUTION, &unit, &resolution), FILTER_OK);
    EXPECT_EQ(unit, FILTER_UNIT_DENSITY);
    EXPECT_EQ(resolution, 300.0);
    suite.free(answer);
    referenceSuite.free(reference);

    FilterActionReference other = nullptr;
    referenceSuite.make(&other);
    // A property other than the resolution, and with no document after it: the query is refused
    // and the answer cleared.
    referenceSuite.putProperty(other, FILTER_CLASS_PROPERTY, Code("Nm  "));
    answer = reinterpret_cast<FilterActionDescriptor>(1);
    EXPECT_EQ(controlSuite.get(&answer, other), FILTER_ERR_PARAM);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(referenceSuite.free(other), FILTER_OK);
    EXPECT_EQ(referenceSuite.free(other), FILTER_ERR_PARAM);
    // The answer was freed through the descriptor suite and both references through their own, so
    // the reference suite has none left to report.
    EXPECT_TRUE(references.EndRun().empty());
}

TEST_F(DescriptorSuitesTest, TheRegistryAnswersNoEntryForAnUnknownKeyAndCopiesWhatItKeeps) {
    TempFolder folder;
    DescriptorRegistry registry(folder.Path(), h.log);
    DescriptorRegistrySuite registrySuite(registry, descriptors, h.log);
    // Makes this local suite the one that the table calls reach. It is declared after the registry
    // and the suite, so it ends before the objects it points to.
    ActiveInstance<DescriptorRegistrySuite> active(registrySuite);
    const FilterDescriptorRegistrySuite& table = *DescriptorRegistrySuite::Table();

    FilterActionDescriptor got = reinterpret_cast<FilterActionDescriptor>(1);
    EXPECT_EQ(table.get("Orvane Zindle", &got), FILTER_ERR_NO_ENTRY);
    EXPECT_EQ(got, nullptr);

    FilterActionDescriptor d = Made();
    suite.putInteger(d, Code("ZnFs"), 1);
    // The 0 asks for an entry of this run only, which is why no file is expected further down.
    ASSERT_EQ(table.registerDescriptor("Orvane Zindle", d, 0), FILTER_OK);
    suite.putInteger(d, Code("ZnFs"), 2);  // the registry keeps a copy
    suite.free(d);
    // The entry still holds 1: neither the later change to 2 nor the freeing of d reached the
    // registry's copy.
    ASSERT_EQ(table.get("Orvane Zindle", &got), FILTER_OK);
    int32_t integer = 0;
    EXPECT_EQ(suite.getInteger(got, Code("ZnFs"), &integer), FILTER_OK);
    EXPECT_EQ(integer, 1);
    suite.free(got);
    EXPECT_FALSE(std::filesystem::exists(registry.File())) << "nothing persistent was registered";

    EXPECT_EQ(table.erase("Orvane Zindle"), FILTER_OK);
    // The first erase removed the key, so a second one is told that there is no such entry, the
    // same code that get gives for an unknown key.
    EXPECT_EQ(table.erase("Orvane Zindle"), FILTER_ERR_NO_ENTRY);
    EXPECT_EQ(table.registerDescriptor(nullptr, d, 1), FILTER_ERR_PARAM);
}

// When the registry knows at once that it cannot keep a persistent entry, the plug-in hears of
// it, so it can keep its settings elsewhere. (A file that cannot be written fails the commit
// after the run, which the host reports.)
TEST_F(DescriptorSuitesTest, APersistentRegistrationTheRegistryCannotSaveFails) {
    // Each case breaks one thing: the first has a harmless value but a registry file that links to
    // itself, the second a usable folder but a NaN, which JSON cannot hold. The function prepares
    // the folder and returns its path.
    const struct {
        const char* what;
        std::function<std::filesystem::path(const TempFolder&)> folder;
        double value;
    } cases[] = {
        {"a registry file that cannot be read",
         [](const TempFolder& t) {
             std::filesystem::create_symlink("registry.json", t / "registry.json");
             return t.Path();
         },
         1},
        {"a value the file cannot hold", [](const TempFolder& t) { return t.Path(); }, std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        HostLog log;
        // Loading does not throw in either case; the trouble surfaces only when a persistent entry
        // is registered.
        DescriptorRegistry registry(c.folder(folder), log);
        DescriptorRegistrySuite registrySuite(registry, descriptors, log);
        ActiveInstance<DescriptorRegistrySuite> active(registrySuite);
        FilterActionDescriptor d = Made();
        suite.putFloat(d, Code("ZnEt"), c.value);
        // The registry reports this with a FileError, but an exception must not cross the C table,
        // so the plug-in gets a result code.
        EXPECT_EQ(DescriptorRegistrySuite::Table()->registerDescriptor("Orvane Zindle", d, 1),
                  FILTER_ERR_HOST_CAPABILITY);
        // The same descriptor, NaN included, is accepted when it is not persistent, because it is
        // never turned into JSON.
        EXPECT_EQ(DescriptorRegistrySuite::Table()->registerDescriptor("Scratch", d, 0), FILTER_OK)
            << "an entry for this run only needs no file";
        suite.free(d);
    }
}

}  // namespace
}  // namespace FilterHost::Testing
