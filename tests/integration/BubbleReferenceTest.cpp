// The bubble's pixels against reference files recorded from an earlier build: the random bubbles
// of the tile tests at every layout and depth, and the sample balloon through filterhost. A
// change of the drawing shows here as a changed byte. Run with ZINDLE_RECORD_REFERENCES=1 to
// write the files anew (only when a change of the pixels is intended and understood), with
// ZINDLE_REFERENCE_OUT=DIR to write the pictures that differ into DIR.
#include "FilterHost/Testing/ProgramRun.h"
#include "FilterHost/Testing/TempFolder.h"
#include "Zindle/Canvas/TextMeasure.h"
#include "Zindle/Canvas/Utf8.h"
#include "Zindle/Render/BubbleFont.h"
#include "Zindle/Render/BubbleText.h"
#include "Zindle/tests/RenderFixture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Zindle;

using namespace Zindle::Testing;

const std::string kReferences = std::string(ZINDLE_SOURCE_DIR) + "/tests/integration/references";
const Rect kArea(20, 10, 260, 330);
constexpr uint32_t kBubbles = 40;

bool Recording() { return std::getenv("ZINDLE_RECORD_REFERENCES") != nullptr; }

// An 8-bit RGBA picture.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

void WritePng(const std::string& path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr))
        throw std::runtime_error(path + ": " + image.message);
}

Picture ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error(path + ": " + image.message);
    image.format = PNG_FORMAT_RGBA;
    Picture picture{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr))
        throw std::runtime_error(path + ": " + image.message);
    return picture;
}

// FNV-1a over the bytes: a short name for a whole output in the digest list.
std::string Digest(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    std::ostringstream text;
    text << std::hex << hash;
    return text.str();
}

class BubbleReferenceTest : public ::testing::Test {
protected:
    BubbleReferenceTest() : set(plugin.NewParameters()) { plugin.DefineParameters(*set); }

    // The filter run's output over in, in tiles of 64 × 64, at scale 1.
    std::vector<uint8_t> Output(const TestImage& in) {
        TestImage out(plugin, kArea, kArea, in.planes, in.depth);
        plugin.scale = 1.0f;
        plugin.PrepareRender(*set, kArea);
        ForEachTile(kArea, 64, 64, [&](const Rect& tile) {
            const auto input = in.View(in.rect);
            const auto output = out.View(tile);
            OV::Host::PS::ImageBuffer mask(plugin.Call());
            plugin.Render(*set, *input, *output, mask, nullptr);
        });
        return out.bytes;
    }

    // The bubble's colour and coverage per pixel, read off its blend over transparent black at
    // 32 bits: there a sample is v / 255 × a / 255 and the transparency a / 255, both exact
    // enough in single precision to give v and a back.
    Picture Drawn() {
        const TestImage black(plugin, kArea, kArea, 4, 32);
        const std::vector<uint8_t> out = Output(black);
        Picture picture{uint32_t(kArea.Width()), uint32_t(kArea.Height()), {}};
        for (size_t pixel = 0; pixel < out.size() / 16; ++pixel) {
            float samples[4];
            std::memcpy(samples, out.data() + 16 * pixel, sizeof samples);
            const double coverage = std::round(samples[3] * 255.0);
            for (int k = 0; k < 3; ++k)
                picture.rgba.push_back(coverage == 0 ? 0 : uint8_t(std::round(samples[k] * 65025.0 / coverage)));
            picture.rgba.push_back(uint8_t(coverage));
        }
        return picture;
    }

    // The digests of the outputs over noise, at every layout and depth.
    std::map<std::string, std::string> Digests(uint32_t seed) {
        std::map<std::string, std::string> digests;
        for (int32_t planes = 1; planes <= 4; ++planes)
            for (int32_t depth : {8, 16, 32}) {
                TestImage in(plugin, kArea, kArea, planes, depth);
                Noise(in, seed);
                digests[std::to_string(planes) + "x" + std::to_string(depth)] = Digest(Output(in));
            }
        return digests;
    }

    TestPlugin plugin;
    std::unique_ptr<OV::Host::PS::Parameters> set;
};

// Why the text of settings is laid out otherwise than before words were split and the lines
// that fit a box were drawn whatever the text's height; empty when it is laid out alike.
std::string LayoutChange(const BubbleSettings& settings) {
    const auto characters = ZindleCanvas::Utf8::Decode(settings.text);
    const BubbleGeometry::TextBox box = BubbleText::BoxOf(settings);
    if (!characters || characters->empty() || box.width <= 0)
        return {};
    const ZindleCanvas::TextMeasure measurer;
    const ZindleCanvas::Font font = BubbleFont::Of(settings);
    const auto measure = [&](const std::u32string& text) {
        return measurer.Measure(ZindleCanvas::Utf8::Encode(text), font);
    };
    std::u32string word;
    for (const char32_t c : *characters + U' ') {
        if (c != U' ' && c != U'\n') {
            word += c;
        } else if (!word.empty()) {
            if (measure(word).width > double(box.width))
                return "a word wider than its line is split";
            word.clear();
        }
    }
    const double firstLine = measure(characters->substr(0, characters->find(U'\n'))).height;
    if (measure(*characters).height >= double(box.height) && firstLine < double(box.height))
        return "the lines that fit are drawn, though the whole text is taller than the box";
    return {};
}

std::string PictureName(uint32_t seed) { return kReferences + "/bubble-" + std::to_string(seed) + ".png"; }

std::map<std::string, std::string> ReadDigests() {
    std::map<std::string, std::string> digests;
    std::ifstream file(kReferences + "/digests.txt");
    std::string key;
    std::string digest;
    while (file >> key >> digest)
        digests[key] = digest;
    return digests;
}

// Every random bubble gives the recorded pixels, drawn and blended at every layout and depth,
// but for those whose text is laid out otherwise now, for the cause LayoutChange names.
TEST_F(BubbleReferenceTest, RandomBubblesGiveTheRecordedPixels) {
    size_t identical = 0;
    const std::map<std::string, std::string> recorded =
        Recording() ? std::map<std::string, std::string>{} : ReadDigests();
    std::ofstream written;
    if (Recording())
        written.open(kReferences + "/digests.txt");
    for (uint32_t seed = 1; seed <= kBubbles; ++seed) {
        RandomBubble bubble(seed);
        bubble.Fill(*set);
        const Picture drawn = Drawn();
        const auto digests = Digests(seed);
        if (Recording()) {
            WritePng(PictureName(seed), drawn);
            for (const auto& [layout, digest] : digests)
                written << seed << "/" << layout << " " << digest << "\n";
            continue;
        }
        bool same = drawn.rgba == ReadPng(PictureName(seed)).rgba;
        for (const auto& [layout, digest] : digests)
            same = same && digest == recorded.at(std::to_string(seed) + "/" + layout);
        if (same) {
            ++identical;
            continue;
        }
        const std::string change = LayoutChange(BubbleSettings::FromParameters(*set));
        EXPECT_FALSE(change.empty()) << "bubble " << seed << " differs from its recorded pixels";
        std::printf("bubble %u differs: %s\n", seed, change.c_str());
        if (std::getenv("ZINDLE_REFERENCE_OUT"))
            WritePng(std::string(std::getenv("ZINDLE_REFERENCE_OUT")) + "/bubble-" + std::to_string(seed) + ".png",
                     drawn);
    }
    if (!Recording()) {
        EXPECT_GE(identical, kBubbles / 2) << "most bubbles keep their pixels";
    }
}

// The sample balloon of the demonstration on the sample photo, through filterhost, with no
// display and no X server to be had.
TEST(SampleBalloonTest, GivesTheRecordedPicture) {
    FilterHost::Testing::TempFolder folder;
    const std::string output = (folder / "meadow-balloon.png").string();
    FilterHost::Testing::ProgramRun run;
    run.program = FILTERHOST_BINARY;
    run.arguments = {"--state",
                     (folder / "state").string(),
                     "apply",
                     std::string(ZINDLE_PLUGINS_DIR) + "/Zindle.plugin",
                     std::string(ZINDLE_SOURCE_DIR) + "/samples/meadow.png",
                     output,
                     "--play",
                     std::string(ZINDLE_SOURCE_DIR) + "/samples/hello-balloon.json"};
    run.environment.Set("PATH", "/nonexistent").PassSanitizerOptions();
    const auto ran = FilterHost::Testing::Run(run);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string reference = kReferences + "/meadow-balloon.png";
    if (Recording())
        WritePng(reference, ReadPng(output));
    EXPECT_EQ(ReadPng(output).rgba, ReadPng(reference).rgba);
}

}  // namespace
