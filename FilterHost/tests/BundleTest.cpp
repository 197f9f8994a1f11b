// Bundles and plug-in folders, module loading, the folders from the environment, and the
// session file of the state folder.
#include "FilterHost/Base/FileError.h"
#include "FilterHost/Files/HostPaths.h"
#include "FilterHost/Plugins/BundleError.h"
#include "FilterHost/Plugins/BundleInfo.h"
#include "FilterHost/Plugins/PluginCatalog.h"
#include "FilterHost/Plugins/PluginModule.h"
#include "FilterHost/State/SessionStore.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace FilterHost::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The built bundle that serves as the good example. ZINDLE_PLUGINS_DIR is a macro that the build
// has to supply. Tests that change a bundle take a copy with PassthroughCopy first, because other
// tests read and load this one.
const std::filesystem::path kPassthrough = std::filesystem::path(ZINDLE_PLUGINS_DIR) / "Passthrough.plugin";

// Pastes its arguments into the JSON text unescaped, so a quote or backslash in them would change
// the structure. extra lands after the last member and before the closing brace, so it has to
// start with a comma. The module it names, Linux/M.so, exists in a bundle just when a test writes
// it there.
std::string Info(const std::string& identifier, const std::string& name, const std::string& extra = "") {
    return R"({"identifier": ")" + identifier + R"(", "name": ")" + name +
           R"(", "version": "2.0", "entryPoint": "PluginMain", "module": "Linux/M.so")" + extra + "}";
}

// Writes a bundle folder/Name.plugin whose Info.json holds info.
std::filesystem::path Bundle(const TempFolder& temp, const std::string& folder, const std::string& name,
                             const std::string& info) {
    // Calling this again with the same folder and name replaces the Info.json, which lets the
    // table tests run many texts through one bundle path.
    temp.Write(folder + "/" + name + ".plugin/Contents/Info.json", info);
    return temp / (folder + "/" + name + ".plugin");
}

TEST(BundleTest, ReadsTheMetadata) {
    const BundleInfo info = BundleInfo::Read(kPassthrough);
    EXPECT_EQ(info.identifier, "org.filterhost.passthrough");
    EXPECT_EQ(info.name, "Passthrough");
    EXPECT_EQ(info.entryPoint, "PluginMain");
    // The module entry of Info.json is relative to Contents, not to the bundle: ModulePath puts
    // the bundle folder and Contents in front of it.
    EXPECT_EQ(info.ModulePath(), kPassthrough / "Contents" / "Linux" / "Passthrough.so");
    EXPECT_FALSE(info.modes.empty());
}

TEST(BundleTest, BadMetadataIsAClearErrorNamingTheFile) {
    TempFolder temp;
    struct Case {
        std::string info;
        const char* message;
    };
    const Case cases[] = {
        {"{not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"identifier": "x", "name": "X", "version": "1", "entryPoint": "PluginMain"})", "\"module\" is missing"},
        {Info("", "X"), "\"identifier\" must be a non-empty string"},
        {R"({"identifier": 5, "name": "X", "version": "1", "entryPoint": "E", "module": "M.so"})",
         "\"identifier\" must be a non-empty string"},
        {Info("../../escaped", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("/tmp/escaped", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("org/escaped", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("..", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info(".org.x", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("org..x", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("org.x.", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("org.my plugin", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("org.caf\u00e9", "X"), "\"identifier\" must be of the reverse-domain form"},
        {Info("x", "X", R"(, "modes": "rgb")"), "\"modes\" must be an array of strings"},
        {Info("x", "X", R"(, "modes": ["rgb", 3])"), "\"modes\" must be an array of strings"},
        {Info("x", "X", R"(, "needsXDisplay": "yes")"), "\"needsXDisplay\" must be true or false"},
        {Info("x", "X", R"(, "needsXDisplay": 1)"), "\"needsXDisplay\" must be true or false"},
        {R"({"identifier": "x", "name": "X", "version": "1", "entryPoint": "E", "module": "../../evil.so"})",
         "\"module\" must be a path inside the bundle"},
    };
    for (const Case& c : cases) {
        const auto bundle = Bundle(temp, "bad", "B", c.info);
        try {
            BundleInfo::Read(bundle);
            ADD_FAILURE() << c.info;
        } catch (const BundleError& error) {
            EXPECT_THAT(error.what(), HasSubstr((bundle / "Contents" / "Info.json").string())) << c.info;
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.info;
        }
    }
    EXPECT_THROW(BundleInfo::Read(temp / "nothing.plugin"), BundleError);
    std::filesystem::create_directories(temp / "empty.plugin");
    EXPECT_THROW(BundleInfo::Read(temp / "empty.plugin"), BundleError);
}

// A copy of the Passthrough bundle at temp/name.plugin, read back.
BundleInfo PassthroughCopy(const TempFolder& temp, const std::string& name) {
    const std::filesystem::path copy = temp / (name + ".plugin");
    // Without the recursive option the copy would leave out the folders below the top one, and
    // with them the module. Files already at the target would make the copy fail, so a test that
    // takes several copies gives them different names.
    std::filesystem::copy(kPassthrough, copy, std::filesystem::copy_options::recursive);
    // Reading the copy back sets the bundle path to the copy, so ModulePath() names a file that
    // the test may cut, replace or link.
    return BundleInfo::Read(copy);
}

TEST(BundleTest, AcceptsIdentifiersOfTheReverseDomainForm) {
    TempFolder temp;
    // The accepted edge cases: a single label without a dot, capitals with a hyphen, an
    // underscore, and labels that consist of digits.
    for (const std::string identifier : {"x", "org.filterhost.passthrough", "com.My-Company.tool_2", "0.9"})
        EXPECT_EQ(BundleInfo::Read(Bundle(temp, "good", "G", Info(identifier, "G"))).identifier, identifier);
}

TEST(BundleTest, APlugInNeedsAnXDisplayOnlyWhenItsBundleSaysSo) {
    TempFolder temp;
    const struct {
        const char* extra;
        bool needs;
    } cases[] = {{"", false}, {R"(, "needsXDisplay": true)", true}, {R"(, "needsXDisplay": false)", false}};
    for (const auto& c : cases)
        EXPECT_EQ(BundleInfo::Read(Bundle(temp, "display", "D", Info("x", "D", c.extra))).needsXDisplay, c.needs)
            << c.extra;
}

TEST(BundleTest, LoadsTheEntryPointOrSaysWhyNot) {
    BundleInfo info = BundleInfo::Read(kPassthrough);
    EXPECT_NE(PluginModule::Load(info), nullptr);

    info.entryPoint = "NoSuchEntry";
    EXPECT_THROW(
        {
            try {
                PluginModule::Load(info);
            } catch (const BundleError& error) {
                EXPECT_THAT(error.what(), HasSubstr("no entry point \"NoSuchEntry\""));
                throw;
            }
        },
        BundleError);
    // Found among the module's dependencies, not defined by the module itself.
    for (const char* borrowed : {"abort", "malloc", "dlopen"}) {
        info.entryPoint = borrowed;
        try {
            PluginModule::Load(info);
            ADD_FAILURE() << borrowed << " accepted";
        } catch (const BundleError& error) {
            EXPECT_THAT(error.what(),
                        HasSubstr(std::string("the module does not define the entry point \"") + borrowed));
        }
    }

    TempFolder temp;
    const BundleInfo data = PassthroughCopy(temp, "Data");
    std::filesystem::copy_file(DATA_ENTRY_MODULE, data.ModulePath(), std::filesystem::copy_options::overwrite_existing);
    EXPECT_THAT([&] { PluginModule::Load(data); },
                ::testing::ThrowsMessage<BundleError>(HasSubstr("the entry point \"PluginMain\" is not a function")));

    info.bundle = Bundle(temp, "f", "Broken", Info("x", "X"));
    EXPECT_THROW(PluginModule::Load(info), BundleError);  // the module file is missing
    temp.Write("f/Broken.plugin/Contents/Linux/M.so", "not a library");
    info.module = "Linux/M.so";
    EXPECT_THROW(PluginModule::Load(info), BundleError);
}

// The module is found through its resolved path: a link may point within the bundle, never out.
TEST(BundleTest, TheResolvedModuleMustLieInsideTheBundle) {
    TempFolder temp;
    // The first three rows link to this folder, whose module loads without trouble when used in
    // place. Their refusal therefore comes from where the file lies, not from what it holds.
    const std::filesystem::path real = kPassthrough / "Contents";
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path& contents)> link;
        bool inside;
    } cases[] = {
        {"the module links out",
         [&](const auto& contents) {
             // create_symlink fails when the name is taken, so the copied file has to go first.
             // The two rows below clear their folders for the same reason.
             std::filesystem::remove(contents / "Linux/Passthrough.so");
             std::filesystem::create_symlink(real / "Linux/Passthrough.so", contents / "Linux/Passthrough.so");
         },
         false},
        {"its folder links out",
         [&](const auto& contents) {
             std::filesystem::remove_all(contents / "Linux");
             std::filesystem::create_directory_symlink(real / "Linux", contents / "Linux");
         },
         false},
        {"Contents links out",
         [&](const auto& contents) {
             // Info.json disappears along with the folder, but the description was read before and
             // Load works from that.
             std::filesystem::remove_all(contents);
             std::filesystem::create_directory_symlink(real, contents);
         },
         false},
        {"the module links within the bundle",
         [&](const auto& contents) {
             std::filesystem::rename(contents / "Linux/Passthrough.so", contents / "Linux/Real.so");
             // A relative link target is resolved from the folder of the link, so this one ends at
             // Linux/Real.so of the same bundle.
             std::filesystem::create_symlink("Real.so", contents / "Linux/Passthrough.so");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy is read before c.link changes it, so BundleInfo::Read sees an ordinary bundle
        // and the links are met by Load.
        const BundleInfo copy = PassthroughCopy(temp, c.what);
        c.link(copy.bundle / "Contents");
        if (c.inside) {
            EXPECT_NE(PluginModule::Load(copy), nullptr);
            continue;
        }
        try {
            PluginModule::Load(copy);
            ADD_FAILURE() << "loaded";
        } catch (const BundleError& error) {
            // The message names the path inside the bundle, as ModulePath() gives it, not the
            // place the link leads to.
            EXPECT_THAT(error.what(), HasSubstr(copy.ModulePath().string() + ": the module lies outside its bundle"));
        }
    }
}

// A half-finished copy: the module cut short in its ELF header, its program headers or each of
// its loadable segments is refused before the loader maps it (mapped, it would fault with SIGBUS).
TEST(BundleTest, ATruncatedModuleIsRefusedBeforeLoading) {
    TempFolder temp;
    // In a 64-bit ELF file the header takes 64 bytes and a program header 56, so 40 bytes cut the
    // first and 100 leave just 36 for the second. The sizes depend on the built module: if it
    // shrank below 12000 bytes, resize_file would lengthen it instead of cutting it.
    const struct {
        uintmax_t size;
        const char* message;
    } cases[] = {
        {0, "not an ELF file"},
        {40, "not an ELF file"},
        {100, "its program headers lie past its end"},
        {1000, "the file is truncated: a loadable segment ends at byte"},
        {5000, "the file is truncated: a loadable segment ends at byte"},
        {12000, "the file is truncated: a loadable segment ends at byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const BundleInfo copy = PassthroughCopy(temp, "Cut" + std::to_string(c.size));
        std::filesystem::resize_file(copy.ModulePath(), c.size);
        try {
            PluginModule::Load(copy);
            ADD_FAILURE() << "loaded";
        } catch (const BundleError& error) {
            EXPECT_THAT(error.what(), HasSubstr(copy.ModulePath().string() + ": cannot load the module: "));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST(BundleTest, CatalogSearchesFoldersInOrderAndShadowsDuplicates) {
    TempFolder temp;
    // Alpha and AlphaCopy share the identifier org.alpha, so the folder searched first decides
    // which one becomes the entry. Broken has unreadable metadata and must turn up as a problem
    // without stopping the search.
    Bundle(temp, "one", "Alpha", Info("org.alpha", "Alpha"));
    Bundle(temp, "one", "Broken", "{");
    const auto shadowed = Bundle(temp, "two", "AlphaCopy", Info("org.alpha", "Alpha"));
    Bundle(temp, "two", "Beta", Info("org.beta", "Beta"));
    // The folder temp/missing does not exist. It is passed over without a problem, as the single
    // expected problem is Broken.
    const PluginCatalog catalog({temp / "one", temp / "missing", temp / "two"});

    ASSERT_EQ(catalog.Entries().size(), 2u);
    EXPECT_EQ(catalog.Entries()[0].info.bundle, temp / "one/Alpha.plugin");
    EXPECT_THAT(catalog.Entries()[0].shadowed, ElementsAre(shadowed));
    EXPECT_EQ(catalog.Entries()[1].info.name, "Beta");
    EXPECT_THAT(catalog.Problems(), ElementsAre(HasSubstr("Broken.plugin")));

    EXPECT_EQ(catalog.Resolve("Alpha").bundle, temp / "one/Alpha.plugin");
    EXPECT_EQ(catalog.Resolve("org.beta").name, "Beta");
    EXPECT_THROW(catalog.Resolve("AlphaCopy"), BundleError);  // a shadowed bundle is reached by its path only
    // The path still reaches the shadowed bundle, so a user can pick it although its name and
    // identifier lead to the one in folder one.
    EXPECT_EQ(catalog.Resolve(shadowed.string()).bundle, shadowed);
    EXPECT_THROW(catalog.Resolve("Gamma"), BundleError);
}

std::string ResolveError(const PluginCatalog& catalog, const std::string& plugin) {
    try {
        return "found " + catalog.Resolve(plugin).bundle.string();
    } catch (const BundleError& error) {
        return error.what();
    }
}

// A name in another case finds the one bundle it names so; two bundles so named, or a slip of
// the keyboard, are an error that says what the user may have meant.
TEST(BundleTest, CatalogFindsANameInAnotherCaseOrSuggestsANearOne) {
    TempFolder temp;
    const auto zindle = Bundle(temp, "one", "Zindle", Info("com.orvane.zindle", "Zindle"));
    Bundle(temp, "one", "Gamma", Info("org.gamma", "Gamma"));
    Bundle(temp, "two", "GAMMA-2", Info("org.gamma2", "GAMMA"));
    const PluginCatalog catalog({temp / "one", temp / "two"});
    EXPECT_EQ(catalog.SearchedFolders(), (temp / "one").string() + ":" + (temp / "two").string());

    for (const char* name : {"zindle", "ZINDLE", "Com.Orvane.Zindle"})
        EXPECT_EQ(catalog.Resolve(name).bundle, zindle) << name;
    EXPECT_EQ(catalog.Resolve("GAMMA").identifier, "org.gamma2");  // as spelled wins over another case
    const std::string twoInAnotherCase = ResolveError(catalog, "gamma");
    EXPECT_THAT(twoInAnotherCase, HasSubstr("more than one plug-in"));
    EXPECT_THAT(twoInAnotherCase, HasSubstr("Gamma.plugin"));
    EXPECT_THAT(twoInAnotherCase, HasSubstr("GAMMA-2.plugin"));
    EXPECT_THAT(ResolveError(catalog, "Zindel"),
                HasSubstr("no such plug-in in " + catalog.SearchedFolders() + " (did you mean Zindle?)"));
    EXPECT_THAT(ResolveError(catalog, "zndle"), HasSubstr("(did you mean Zindle?)"));
    const std::string unknown = ResolveError(catalog, "Passthrough");
    EXPECT_THAT(unknown, HasSubstr("no such plug-in"));
    EXPECT_THAT(unknown, Not(HasSubstr("did you mean")));
}

TEST(BundleTest, PluginFoldersFollowTheCommandLineThenTheEnvironment) {
    // The empty part between the two colons must be dropped. Kept, it would give an empty path,
    // and so a third folder from this variable.
    setenv("FILTERHOST_PLUGINS", "/env/a::/env/b", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_THAT(HostPaths::PluginFolders({"/given"}),
                ElementsAre("/given", "/env/a", "/env/b", "/data/filterhost/plug-ins"));
    unsetenv("FILTERHOST_PLUGINS");
    unsetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME unset the folder falls back to .local/share below HOME. The last
    // expectation of the test needs this HOME too.
    setenv("HOME", "/home/someone", 1);
    EXPECT_THAT(HostPaths::PluginFolders({}), ElementsAre("/home/someone/.local/share/filterhost/plug-ins"));

    // Several sources are set at once to show which wins, then removed one by one: the given
    // folder, FILTERHOST_STATE_DIR, XDG_STATE_HOME, HOME. The first two are used as they stand,
    // while the XDG folder gets filterhost appended.
    setenv("FILTERHOST_STATE_DIR", "/state", 1);
    EXPECT_EQ(HostPaths::StateFolder(std::filesystem::path("/given")), "/given");
    EXPECT_EQ(HostPaths::StateFolder(std::nullopt), "/state");
    unsetenv("FILTERHOST_STATE_DIR");
    setenv("XDG_STATE_HOME", "/xdg", 1);
    EXPECT_EQ(HostPaths::StateFolder(std::nullopt), "/xdg/filterhost");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(HostPaths::StateFolder(std::nullopt), "/home/someone/.local/state/filterhost");
}

TEST(SessionStoreTest, RoundTripsTheStateAtomically) {
    TempFolder temp;
    HostLog log;
    // Neither state nor deep exists yet. Load has to answer with an empty state, and Save has to
    // create both folders.
    const SessionStore store(temp / "state/deep", "org.test");
    EXPECT_EQ(store.Load(log), SessionState{});
    // The bytes include zero and values above 127, which a conversion through signed or
    // zero-terminated text would spoil.
    const SessionState state{std::vector<uint8_t>{1}, std::vector<uint8_t>{0, 0xAB, 0xFF}};
    store.Save(state);
    EXPECT_EQ(store.Load(log), state);
    // An empty second member must come back as empty and not as absent. The empty first member is
    // treated differently, as AnEmptyDataHandleIsLoadedAsNone shows.
    store.Save(SessionState{std::nullopt, std::vector<uint8_t>{}});
    EXPECT_EQ(store.Load(log), (SessionState{std::nullopt, std::vector<uint8_t>{}}));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(temp / "state/deep"), std::filesystem::directory_iterator()),
        1);  // no temporary file left behind
}

TEST(SessionStoreTest, CorruptFilesAreIgnored) {
    TempFolder temp;
    HostLog log;
    const SessionStore store(temp.Path(), "org.test");
    // Some rows are no JSON object, others hold data that cannot be turned into bytes, such as the
    // odd-length "abc", or "+1", which a lenient number parser would take. The last two lack a
    // member or belong to another identifier.
    for (const char* text :
         {"", "{", "[]", R"({"identifier": "org.test", "data": "abc", "parameters": null})",
          R"({"identifier": "org.test", "data": "zz", "parameters": null})",
          R"({"identifier": "org.test", "data": "+1", "parameters": null})",
          R"({"identifier": "org.test", "data": 5, "parameters": null})", R"({"identifier": "org.test", "data": null})",
          R"({"identifier": "org.other", "data": null, "parameters": null})"}) {
        temp.Write("org.test.session", text);
        EXPECT_EQ(store.Load(log), SessionState{}) << text;
    }
}

// An empty data handle would fail every run of the plug-in: it is loaded as none, the rest of
// the session as stored.
TEST(SessionStoreTest, AnEmptyDataHandleIsLoadedAsNone) {
    TempFolder temp;
    HostLog log;
    const SessionStore store(temp.Path(), "org.test");
    store.Save(SessionState{std::vector<uint8_t>{}, std::vector<uint8_t>{7}});
    ::testing::internal::CaptureStderr();
    // The replacement is done by Load, as Save accepted the empty handle. It must also be
    // reported: the captured stderr has to name the session file, so the capture starts before
    // this call.
    EXPECT_EQ(store.Load(log), (SessionState{std::nullopt, std::vector<uint8_t>{7}}));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr(store.File().string()));
}

TEST(SessionStoreTest, AFolderThatCannotBeWrittenIsAFileError) {
    TempFolder temp;
    // A regular file stands where the folder should be, so creating anything below it fails even
    // for root, whom folder permissions would not stop.
    temp.Write("file", "x");
    EXPECT_THROW(SessionStore(temp / "file", "org.test").Save({}), FileError);
}

}  // namespace
}  // namespace FilterHost::Testing
