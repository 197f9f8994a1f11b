// The GIMP front end in the real editor: headless GIMP loads the bridge from a private home,
// Script-Fu calls the balloon's procedure, and what GIMP saves is compared, pixel for pixel, with
// what filterhost writes for the same input, selection and settings.
#include "FilterHost/Documents/Document.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/ProgramRun.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace FilterHost::Testing {
namespace {

namespace fs = std::filesystem;

#if defined(FILTERHOST_GIMP_PLUGIN) && defined(ZINDLE_GIMP)
constexpr const char* kBridge = FILTERHOST_GIMP_PLUGIN;
constexpr const char* kGimp = ZINDLE_GIMP;
#else
constexpr const char* kBridge = nullptr;
constexpr const char* kGimp = nullptr;
#endif

const std::string kProcedure = "plug-in-filterapi-com-orvane-zindle";
// Script-Fu reads no string literal longer than its buffer, so settings come from files.
const std::string kPrelude =
    "(define (file-text path) (let ((port (open-input-file path)))"
    " (let loop ((c (read-char port)) (text '())) (if (eof-object? c) (list->string (reverse text))"
    " (loop (read-char port) (cons c text))))))";
const std::string kSamples = std::string(ZINDLE_SOURCE_DIR) + "/samples";

// A string as a Script-Fu literal: quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
    std::ostringstream quoted;
    quoted << std::quoted(text);
    return quoted.str();
}

// How a case makes the layer the bridge gets from the sample image, and the files GIMP saves.
struct ImageKind {
    const char* name;
    const char* prepare;    // Script-Fu over `image` and `layer`
    const char* extension;  // png, or tif for float (PNG holds no floats)
    int32_t depth;          // of the files GIMP saves, as filterhost reads them
    int32_t planes;
};

const ImageKind kRgb{"Rgb8", "", "png", 8, 3};
const ImageKind kKinds[] = {
    kRgb,
    // A hole with soft edges, so that transparency has every value.
    {"RgbAlpha8",
     "(gimp-layer-add-alpha layer)"
     "(gimp-context-set-feather TRUE) (gimp-context-set-feather-radius 24 24)"
     "(gimp-image-select-ellipse image CHANNEL-OP-REPLACE 500 250 260 200)"
     "(gimp-drawable-edit-clear layer) (gimp-selection-none image)",
     "png", 8, 4},
    {"Gray8", "(gimp-image-convert-grayscale image)", "png", 8, 1},
    {"Rgb16", "(gimp-image-convert-precision image PRECISION-U16-GAMMA)", "png", 16, 3},
    {"RgbFloat", "(gimp-image-convert-precision image PRECISION-FLOAT-GAMMA)", "tif", 32, 3},
};

class GimpBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kBridge || !kGimp)
            GTEST_SKIP() << "GIMP 2.10 or libgimp 2.0 is not installed (scripts/bootstrap installs them): "
                            "the GIMP front end is not built";
        const fs::path plugins = temp_ / "home/.config/GIMP/2.10/plug-ins/filterhost-gimp";
        fs::create_directories(plugins);
        fs::copy_file(kBridge, plugins / "filterhost-gimp");
        for (const char* folder : {"brushes", "dynamics", "gradients", "patterns", "palettes", "tool-presets"})
            fs::create_directories(temp_ / "home/.config/GIMP/2.10" / folder);
    }

    // Runs each command in one GIMP, in order; GIMP quits after the last. Without the interface
    // (headless), or with its windows on the test's display.
    ProgramResult Gimp(const std::vector<std::string>& commands, bool headless = true) const {
        ProgramRun run;
        run.program = kGimp;
        run.arguments = {"-d", "-n", "--batch-interpreter=plug-in-script-fu-eval"};
        if (headless)
            run.arguments.push_back("-i");
        for (const std::string& command : commands)
            run.arguments.insert(run.arguments.end(), {"-b", kPrelude + command});
        // GIMP with its interface asks before it drops an image with changes: the last command
        // marks them saved, and GIMP quits as usual, waiting for its plug-ins to end.
        if (!headless)
            run.arguments.back() += "(gimp-image-clean-all image)";
        run.arguments.insert(run.arguments.end(), {"-b", "(gimp-quit 0)"});
        run.environment = Environment::Clean()
                              .Set("HOME", (temp_ / "home").string())
                              .Set("FILTERHOST_PLUGINS", ZINDLE_PLUGINS_DIR)
                              .Set("FILTERHOST_STATE_DIR", State().string())
                              .Set("NO_AT_BRIDGE", "1")
                              .PassSanitizerOptions();
        if (!headless)
            run.environment.Pass("DISPLAY").Pass("XAUTHORITY");
        return Testing::Run(run);
    }

    ProgramResult FilterHost(std::vector<std::string> arguments) const {
        ProgramRun run;
        run.program = FILTERHOST_BINARY;
        run.arguments = std::move(arguments);
        run.environment = Environment::Clean()
                              .Set("FILTERHOST_PLUGINS", ZINDLE_PLUGINS_DIR)
                              .Set("FILTERHOST_STATE_DIR", State().string())
                              .PassSanitizerOptions();
        return Testing::Run(run);
    }

    fs::path State() const { return temp_ / "state"; }
    std::string File(const std::string& name) const { return (temp_ / name).string(); }

    // Loads the sample into `image` and `layer` and prepares it as kind says.
    static std::string Load(const ImageKind& kind) {
        const std::string sample = kSamples + "/meadow.png";
        return "(define image (car (gimp-file-load RUN-NONINTERACTIVE " + Quoted(sample) + " " + Quoted(sample) +
               ")))(define layer (car (gimp-image-get-active-layer image)))" + kind.prepare;
    }

    // Saves the layer as GIMP holds it, transparent pixels with their colour.
    std::string Save(const ImageKind& kind, const std::string& name) const {
        const std::string file = Quoted(File(name));
        if (std::string(kind.extension) == "tif")
            return "(file-tiff-save RUN-NONINTERACTIVE image layer " + file + " " + file + " 0)";
        return "(file-png-save2 RUN-NONINTERACTIVE image layer " + file + " " + file + " 0 9 0 0 0 1 0 0 1)";
    }

    // The procedure on the layer; settings is a Script-Fu expression.
    static std::string Call(const std::string& runMode, const std::string& settings) {
        return "(" + kProcedure + " " + runMode + " image layer " + settings + ")";
    }

    static std::string Balloon() { return "(file-text " + Quoted(kSamples + "/hello-balloon.json") + ")"; }

    // The pixels of two files are the same, and so are their shapes.
    static void ExpectSamePixels(const std::string& actual, const std::string& expected) {
        const Document a = ImageFile::Read(actual);
        const Document b = ImageFile::Read(expected);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        ASSERT_EQ(a.depth, b.depth);
        ASSERT_EQ(a.Planes(), b.Planes());
        size_t differing = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << actual << " and " << expected << " differ in " << differing << " of "
                                 << a.pixels.size() << " sample bytes";
    }

    static void ExpectRan(const ProgramResult& result) {
        ASSERT_FALSE(result.killed);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(result.err.find("execution error"), std::string::npos) << result.err;
    }

    TempFolder temp_;
};

TEST_F(GimpBridgeTest, EveryPrecisionAndKindIsFilteredAsFilterhostFiltersTheFile) {
    for (const ImageKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string ext = kind.extension;
        ExpectRan(Gimp({Load(kind) + Save(kind, "input." + ext) + Call("RUN-NONINTERACTIVE", Balloon()) +
                        Save(kind, "gimp." + ext)}));
        const ProgramResult host = FilterHost({"apply", "Zindle", File("input." + ext), File("filterhost." + ext),
                                               "--play", kSamples + "/hello-balloon.json"});
        ASSERT_EQ(host.status, 0) << host.err;
        const Document saved = ImageFile::Read(File("gimp." + ext));
        EXPECT_EQ(saved.depth, kind.depth);
        EXPECT_EQ(saved.Planes(), kind.planes);
        ExpectSamePixels(File("gimp." + ext), File("filterhost." + ext));
    }
}

// The selection is the plug-in's mask: the same pixels as filterhost with the selection saved
// as the mask image (a gray image of the selection's values). The ellipse's soft edge crosses the
// balloon, so a mask applied twice shows. The selection is the same afterwards.
TEST_F(GimpBridgeTest, TheSelectionIsTheMask) {
    // The selection as a gray image, from a copy of the image so that its own stays untouched.
    const std::string saveSelection =
        "(define (save-selection path) (let* ((copy (car (gimp-image-duplicate image)))"
        " (channel (car (gimp-selection-save copy))))"
        " (gimp-selection-none copy) (gimp-edit-copy channel)"
        " (let ((mask (car (gimp-edit-paste-as-new-image))))"
        " (file-png-save2 RUN-NONINTERACTIVE mask (car (gimp-image-get-active-drawable mask)) path path"
        " 0 9 0 0 0 0 0 0 0))))";
    for (const std::string& select :
         {std::string("(gimp-image-select-rectangle image CHANNEL-OP-REPLACE 40 20 300 230)"),
          std::string("(gimp-context-set-feather TRUE) (gimp-context-set-feather-radius 60 60)"
                      "(gimp-image-select-ellipse image CHANNEL-OP-REPLACE 30 25 330 210)")}) {
        SCOPED_TRACE(select);
        ExpectRan(Gimp({Load(kRgb) + select + saveSelection + "(save-selection " + Quoted(File("mask.png")) + ")" +
                        Call("RUN-NONINTERACTIVE", Balloon()) + Save(kRgb, "gimp.png") + "(save-selection " +
                        Quoted(File("after.png")) + ")"}));
        const ProgramResult host = FilterHost({"apply", "Zindle", kSamples + "/meadow.png", File("filterhost.png"),
                                               "--play", kSamples + "/hello-balloon.json", "--mask", File("mask.png")});
        ASSERT_EQ(host.status, 0) << host.err;
        ExpectSamePixels(File("after.png"), File("mask.png"));
        ExpectSamePixels(File("gimp.png"), File("filterhost.png"));
    }
}

// A settings string that is no action, or another plug-in's: an error with the reason, and the
// layer as it was.
TEST_F(GimpBridgeTest, BadSettingsFailWithTheReasonAndLeaveTheLayer) {
    const struct {
        std::string settings;
        std::string reason;
    } cases[] = {
        {"{\"plugin\": \"com.orvane.zindle\", \"descriptor\": ", "the settings string is not an action"},
        {"{\"plugin\": \"org.example.other\", \"descriptor\": {}}", "org.example.other"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.settings);
        // The image is saved when the call fails, and the failure goes on.
        const std::string saveOnError = "(define failed *error-hook*)(define (*error-hook* . details) " +
                                        Save(kRgb, "gimp.png") + " (apply failed details))";
        const ProgramResult result =
            Gimp({Load(kRgb) + saveOnError + Call("RUN-NONINTERACTIVE", Quoted(bad.settings))});
        ASSERT_FALSE(result.killed);
        EXPECT_NE(result.err.find("execution error"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(bad.reason), std::string::npos) << result.err;
        ExpectSamePixels(File("gimp.png"), kSamples + "/meadow.png");
    }
}

// Settings played in GIMP are the last settings after GIMP restarts, for GIMP's Repeat and for
// filterhost alike.
TEST_F(GimpBridgeTest, RepeatAfterARestartUsesTheLastSettings) {
    ExpectRan(Gimp({Load(kRgb) + Call("RUN-NONINTERACTIVE", Balloon()) + Save(kRgb, "played.png")}));
    ExpectRan(Gimp({Load(kRgb) + Call("RUN-WITH-LAST-VALS", "\"\"") + Save(kRgb, "repeated.png")}));
    ExpectRan(Gimp({Load(kRgb) + Call("RUN-NONINTERACTIVE", "\"\"") + Save(kRgb, "last.png")}));
    const ProgramResult host = FilterHost({"repeat", "Zindle", kSamples + "/meadow.png", File("filterhost.png")});
    ASSERT_EQ(host.status, 0) << host.err;
    ExpectSamePixels(File("repeated.png"), File("played.png"));
    ExpectSamePixels(File("last.png"), File("played.png"));
    ExpectSamePixels(File("filterhost.png"), File("played.png"));
}

// What xdotool prints for arguments, without its last line end.
std::string Xdotool(const std::vector<std::string>& arguments) {
    ProgramRun run;
    run.program = "/usr/bin/xdotool";
    run.arguments = arguments;
    run.environment = Environment::Clean().Pass("DISPLAY").Pass("XAUTHORITY");
    std::string out = Run(run).out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The plug-in's dialog over the image in GIMP: Return is OK and applies the dialog's settings
// (stored, so filterhost's repeat draws the same) as a change of the image, Escape is Cancel and
// leaves the image without one. Whether the image has changes since it was loaded (marked saved
// then) is written to a file.
// Off in the suite: with every test running at once, Return sometimes leaves the image unchanged
// and GIMP's saved file truncated; it passes run on its own (--gtest_also_run_disabled_tests)
// until the dialog's readiness is known to the test instead of waited for.
TEST_F(GimpBridgeTest, DISABLED_TheDialogAppliesOnOkAndLeavesTheLayerOnCancel) {
    const std::string writeDirty = "(let ((port (open-output-file " + Quoted(File("dirty.txt")) +
                                   "))) (write (car (gimp-image-is-dirty image)) port) (close-output-port port))";
    for (const std::string key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        const bool ok = key == "Return";
        ProgramResult gimp;
        std::thread editor([&] {
            gimp = Gimp({Load(kRgb) + "(gimp-image-clean-all image)(gimp-display-new image)" +
                         Call("RUN-INTERACTIVE", "\"\"") + writeDirty + (ok ? Save(kRgb, "gimp.png") : "")},
                        false);
        });
        std::string window;
        for (int attempt = 0; attempt < 600 && window.empty(); ++attempt) {
            window = Xdotool({"search", "--onlyvisible", "--name", "^Zindle$"});
            if (window.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // There is no window manager: the dialog is given the keyboard.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--window", window, key});
        editor.join();
        ASSERT_FALSE(window.empty()) << "the dialog did not open: " << gimp.err;
        ExpectRan(gimp);
        EXPECT_EQ(ReadText(File("dirty.txt")), ok ? "1" : "0");
        if (!ok)
            continue;
        const ProgramResult host = FilterHost({"repeat", "Zindle", kSamples + "/meadow.png", File("filterhost.png")});
        ASSERT_EQ(host.status, 0) << host.err;
        ExpectSamePixels(File("gimp.png"), File("filterhost.png"));
        EXPECT_NE(ImageFile::Read(File("gimp.png")).pixels, ImageFile::Read(kSamples + "/meadow.png").pixels);
    }
}

}  // namespace
}  // namespace FilterHost::Testing
