/*
 * Follows a photo's metadata through ImageFile: from a JPEG to JPEG, PNG and TIFF, on one thread
 * and on eight, and PNG text chunks on their own. WritePhoto builds the source in two steps,
 * pixels by libjpeg and then metadata by exiv2, so the input does not depend on the code under
 * test. The results are read with exiv2 or ImageMagick as well as with ImageFile. Profile() gives
 * the same bytes at each call and so serves both as input and as expected value.
 */
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/ImageFiles/tests/ImageFilesTesting.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <cstdio>

#include <string>
#include <thread>
#include <vector>

namespace FilterHost {
namespace {

using testing::HasSubstr;

// A well-formed RGB display profile: a header, a white point and data of no tag after it (libpng
// refuses a profile that deflates into fewer bytes than real ones do).
std::vector<uint8_t> Profile() {
    std::vector<uint8_t> profile(420, 0);
    // Copies exactly four characters, without the terminator, so the text must have at least four.
    const auto put = [&](size_t at, const char* text) { std::memcpy(profile.data() + at, text, 4); };
    const uint8_t d50[] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    // ICC numbers are big-endian: 420 is 0x01A4, so these bytes become 1 and 164, and the two
    // before them stay 0. The size must match the length of the vector.
    profile[2] = 420 >> 8;
    profile[3] = 420 & 0xFF;
    profile[8] = 2;
    profile[9] = 0x10;
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    std::memcpy(profile.data() + 68, d50, sizeof d50);
    profile[131] = 1;  // one tag: the white point
    put(132, "wtpt");
    // The tag's entry gives its data's offset, 144, and size, 20: four bytes of type, four
    // reserved and twelve of values from 152. The data thus ends at 164, where the filler starts.
    profile[139] = 144;
    profile[143] = 20;
    put(144, "XYZ ");
    std::memcpy(profile.data() + 152, d50, sizeof d50);
    // The filler repeats only after 251 bytes, so the 256 bytes here hardly deflate. It starts
    // with 42 (164 * 7919 % 251) and is the same at each call, which the comparisons rely on.
    for (size_t i = 164; i < profile.size(); ++i)
        profile[i] = uint8_t(i * 7919 % 251);
    return profile;
}

// The tests look for the dc:format value in the written files, PNG and TIFF included, so it has to
// stay in the packet.
const std::string kXmp =
    "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"image/jpeg\"/></rdf:RDF></x:xmpmeta>"
    "<?xpacket end=\"w\"?>";

// A phone's photo: a profile, EXIF with the camera's texts, a date of the EXIF directory and a
// thumbnail, XMP, IPTC and a comment, written by libjpeg at quality 85 and exiv2.
void WritePhoto(const std::filesystem::path& file) {
    {
        const Document doc = Testing::MixedDocument(96, 64);
        FILE* out = std::fopen(file.c_str(), "wb");
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        // The error handler has to be in place before jpeg_create_compress, which may already
        // report through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, out);
        info.image_width = JDIMENSION(doc.width);
        info.image_height = JDIMENSION(doc.height);
        // Three components fit the default MixedDocument, which has three colour planes and no
        // alpha; its rows go to libjpeg as they are.
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        // Comes after jpeg_set_defaults, which would set the quality back to its own default. The
        // tests expect this 85 when the file is read.
        jpeg_set_quality(&info, 85, TRUE);
        jpeg_start_compress(&info, TRUE);
        for (int32_t y = 0; y < doc.height; ++y) {
            // libjpeg's row type is not const, but compressing only reads the row.
            JSAMPROW row = const_cast<uint8_t*>(doc.Row(y));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        // libjpeg does not close the stream; it is closed here because exiv2 opens the same file
        // by name next.
        std::fclose(out);
    }
    const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Artist"] = "Ann Example";
    exif["Exif.Image.Make"] = "Phone";
    // The type matters: a uint16_t is stored as an EXIF short, which orientation is, while a plain
    // string would go through text parsing.
    exif["Exif.Image.Orientation"] = uint16_t(1);
    exif["Exif.Photo.DateTimeOriginal"] = "2026:12:18 10:00:00";
    const std::vector<uint8_t> thumbnail = Testing::OutputOf("convert -size 8x8 xc:red jpeg:-");
    Exiv2::ExifThumb(exif).setJpegThumbnail(thumbnail.data(), long(thumbnail.size()));
    image->setExifData(exif);
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = "A walk";
    image->setIptcData(iptc);
    image->setXmpPacket(kXmp);
    // Makes exiv2 write the packet as given instead of building a new one from its parsed XMP
    // properties.
    image->writeXmpFromPacket(true);
    const std::vector<uint8_t> profile = Profile();
    Exiv2::DataBuf profileBuffer(profile.data(), long(profile.size()));
    // The false turns off exiv2's own check of the profile.
    image->setIccProfile(profileBuffer, false);
    image->setComment("taken on a walk");
    // The setters above change only the image in memory; this one call puts everything into the
    // file.
    image->writeMetadata();
}

// A missing tag gives an empty string, so a test fails with a readable difference instead of
// dereferencing the end iterator.
std::string Tag(const Exiv2::Image::AutoPtr& image, const char* key) {
    const auto found = image->exifData().findKey(Exiv2::ExifKey(key));
    return found == image->exifData().end() ? "" : found->toString();
}

// Copies the bytes, as the buffer belongs to the image; without a profile the result is empty and
// differs from Profile().
std::vector<uint8_t> ProfileOf(const Exiv2::Image::AutoPtr& image) {
    if (!image->iccProfileDefined())
        return {};
    return {image->iccProfile()->pData_, image->iccProfile()->pData_ + image->iccProfile()->size_};
}

TEST(MetadataTest, APhotoKeepsItsMetadataAndQualityInAJpeg) {
    const Testing::TempFolder temp;
    WritePhoto(temp / "photo.jpg");
    const Document photo = ImageFile::Read(temp / "photo.jpg");
    // A JPEG stores quantisation tables, not the number given to the encoder, so the reader has to
    // derive the 85.
    EXPECT_EQ(photo.origin.jpegQuality, 85);
    ImageFile::Write(photo, temp / "out.jpg");

    const auto out = Testing::MetadataOf(temp / "out.jpg");
    EXPECT_EQ(Tag(out, "Exif.Image.Artist"), "Ann Example");
    EXPECT_EQ(Tag(out, "Exif.Photo.DateTimeOriginal"), "2026:12:18 10:00:00");
    EXPECT_EQ(Tag(out, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(Exiv2::ExifThumbC(out->exifData()).copy().size_, 0) << "the old thumbnail is dropped";
    EXPECT_EQ(ProfileOf(out), Profile());
    EXPECT_THAT(out->xmpPacket(), HasSubstr("image/jpeg"));
    EXPECT_EQ(out->iptcData()["Iptc.Application2.Caption"].toString(), "A walk");
    EXPECT_EQ(out->comment(), "taken on a walk");
    EXPECT_EQ(ImageFile::Read(temp / "out.jpg").origin.jpegQuality, 85);
    // A quality in the settings wins over the 85 in the photo's origin.
    ImageFile::Write(photo, temp / "chosen.jpg", {}, {{}, 60, {}});
    EXPECT_EQ(ImageFile::Read(temp / "chosen.jpg").origin.jpegQuality, 60);
}

TEST(MetadataTest, AcrossFormatsWhatTheTargetCanHoldIsKept) {
    const Testing::TempFolder temp;
    WritePhoto(temp / "photo.jpg");
    const Document photo = ImageFile::Read(temp / "photo.jpg");
    for (const char* name : {"out.png", "out.tif"}) {
        SCOPED_TRACE(name);
        ImageFile::Write(photo, temp / name);
        const auto out = Testing::MetadataOf(temp / name);
        EXPECT_EQ(Tag(out, "Exif.Image.Artist"), "Ann Example");
        EXPECT_EQ(Tag(out, "Exif.Photo.DateTimeOriginal"), "2026:12:18 10:00:00");
        EXPECT_EQ(ProfileOf(out), Profile());
        EXPECT_THAT(out->xmpPacket(), HasSubstr("image/jpeg"));
        // And back: what the PNG or TIFF kept reaches a JPEG again.
        const Document again = ImageFile::Read(temp / name);
        EXPECT_EQ(again.origin.iccProfile, Profile());
        // out.png has to come first in the list: the first round writes it, and the second holds
        // the TIFF's pixels against it.
        EXPECT_EQ(again.pixels, ImageFile::Read(temp / "out.png").pixels);
    }
    EXPECT_EQ(ImageFile::Read(temp / "out.png").origin.comment, "taken on a walk");
    // IPTC is checked in the TIFF alone, and the comment above in the PNG alone.
    EXPECT_EQ(Testing::MetadataOf(temp / "out.tif")->iptcData()["Iptc.Application2.Caption"].toString(), "A walk");
}

// A batch reads and writes files on several threads at once: each gets what one thread alone gets.
TEST(MetadataTest, ThreadsReadAndWritePhotosAtOnce) {
    // The photo is written before any thread starts, and the threads only read it.
    const Testing::TempFolder temp;
    WritePhoto(temp / "photo.jpg");
    const Document alone = ImageFile::Read(temp / "photo.jpg");
    std::vector<std::thread> threads;
    // One int for each thread, sized beforehand, so the threads write to separate elements without
    // a lock; a vector<bool> would pack them into shared bytes.
    std::vector<int> same(8, 0);
    for (size_t t = 0; t < same.size(); ++t)
        threads.emplace_back([&, t] {
            for (const char* format : {".jpg", ".png", ".tif"}) {
                // The thread's number keeps the outputs apart: thread 3 writes out3.jpg, out3.png
                // and out3.tif.
                const std::filesystem::path out = temp / ("out" + std::to_string(t) + format);
                ImageFile::Write(ImageFile::Read(temp / "photo.jpg"), out);
                const Document read = ImageFile::Read(out);
                // Adds 1 when both XMP and profile match, so three formats give 3, the value
                // expected of each thread.
                same[t] += read.origin.xmp == alone.origin.xmp && read.origin.iccProfile == alone.origin.iccProfile;
            }
        });
    // The counts may be read only after all threads have been joined.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(same, std::vector<int>(same.size(), 3));
}

TEST(MetadataTest, PngTextChunksSurviveInTheirOrder) {
    const Testing::TempFolder temp;
    Document doc = Testing::PatternDocument(40, 30);
    // The keys are not in alphabetical order, so sorting them would show; the texts also cover a
    // character outside ASCII and a long value of 3000 bytes.
    doc.origin.texts = {{"Title", "Meadow"}, {"Author", "Zoë"}, {"Description", std::string(3000, 'x')}};
    doc.origin.iccProfile = Profile();
    ImageFile::Write(doc, temp / "texts.png");
    const Document read = ImageFile::Read(temp / "texts.png");
    EXPECT_EQ(read.origin.texts, doc.origin.texts);
    EXPECT_EQ(read.origin.iccProfile, Profile());
    // ImageMagick lists the text chunks too, which shows that a reader other than ImageFile finds
    // the title.
    const std::vector<uint8_t> described = Testing::OutputOf("identify -verbose " + (temp / "texts.png").string());
    EXPECT_THAT(std::string(described.begin(), described.end()), HasSubstr("Title: Meadow"));
}

}  // namespace
}  // namespace FilterHost
