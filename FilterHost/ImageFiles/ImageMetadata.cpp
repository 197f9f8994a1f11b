#include "FilterHost/ImageFiles/ImageMetadata.h"

#include "FilterHost/Files/FileError.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

namespace FilterHost {

namespace {

// exiv2 prints its warnings unless told once not to, and its XMP parser must be set up once
// before threads use it.
void PrepareLibrary() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

std::vector<uint8_t> BytesOf(const Exiv2::DataBuf& buffer) {
    return {buffer.pData_, buffer.pData_ + std::max(buffer.size_, 0L)};
}

// Tags that the output writes from the document itself, or that belong to the input's layout.
constexpr const char* kRewrittenTags[] = {
    "Exif.Image.XResolution",       "Exif.Image.YResolution",     "Exif.Image.ResolutionUnit",
    "Exif.Image.InterColorProfile", "Exif.Image.XMLPacket",       "Exif.Image.IPTCNAA",
    "Exif.Image.ImageResources",    "Exif.Image.Predictor",       "Exif.Image.ExtraSamples",
    "Exif.Image.SampleFormat",      "Exif.Image.InkSet",          "Exif.Image.SubIFDs",
    "Exif.Image.NewSubfileType",    "Exif.Image.FillOrder",       "Exif.Image.TileWidth",
    "Exif.Image.TileLength",        "Exif.Image.TileOffsets",     "Exif.Image.TileByteCounts",
    "Exif.Photo.PixelXDimension",   "Exif.Photo.PixelYDimension",
};

void Erase(Exiv2::ExifData& exif, const char* key) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found != exif.end()) {
        exif.erase(found);
    }
}

std::vector<uint8_t> Encode(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    return blob;
}

}  // namespace

void ImageMetadata::ReadFrom(std::span<const uint8_t> file, FileOrigin& origin) {
    PrepareLibrary();
    FileOrigin found;
    try {
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
        image->readMetadata();
        if (!image->exifData().empty()) {
            found.exif = Encode(image->exifData(),
                                image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian);
        }
        if (image->iccProfileDefined()) {
            found.iccProfile = BytesOf(*image->iccProfile());
        }
        found.xmp = image->xmpPacket();
        if (!image->iptcData().empty()) {
            found.iptc = BytesOf(Exiv2::IptcParser::encode(image->iptcData()));
        }
        found.comment = image->comment();
    } catch (const Exiv2::AnyError&) {
        return;  // pixels that libjpeg or libtiff read are worth more than metadata exiv2 cannot read
    }
    origin.exif = std::move(found.exif);
    origin.iccProfile = std::move(found.iccProfile);
    origin.xmp = std::move(found.xmp);
    origin.iptc = std::move(found.iptc);
    origin.comment = std::move(found.comment);
}

int ImageMetadata::TakeOrientation(FileOrigin& origin) {
    if (origin.exif.empty()) {
        return 1;
    }
    PrepareLibrary();
    try {
        Exiv2::ExifData exif;
        const Exiv2::ByteOrder order =
            Exiv2::ExifParser::decode(exif, origin.exif.data(), static_cast<uint32_t>(origin.exif.size()));
        int orientation = 1;
        const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (tag != exif.end()) {
            const long value = tag->toLong();
            orientation = value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            exif["Exif.Image.Orientation"] = uint16_t{1};
        }
        Exiv2::ExifThumb(exif).erase();
        for (const char* key : kRewrittenTags) {
            Erase(exif, key);
        }
        origin.exif = exif.empty() ? std::vector<uint8_t>{} : Encode(exif, order);
        return orientation;
    } catch (const Exiv2::AnyError&) {
        origin.exif.clear();
        return 1;
    }
}

std::vector<uint8_t> ImageMetadata::AddTo(const std::vector<uint8_t>& file, const FileOrigin& origin, bool exifOnly) {
    const bool nothing = origin.exif.empty() && (exifOnly || (origin.iccProfile.empty() && origin.xmp.empty() &&
                                                              origin.iptc.empty() && origin.comment.empty()));
    if (nothing) {
        return file;
    }
    PrepareLibrary();
    try {
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
        image->readMetadata();
        if (!origin.exif.empty()) {
            Exiv2::ExifData exif = image->exifData();
            Exiv2::ExifData carried;
            Exiv2::ExifParser::decode(carried, origin.exif.data(), static_cast<uint32_t>(origin.exif.size()));
            for (const Exiv2::Exifdatum& datum : carried) {
                if (exif.findKey(Exiv2::ExifKey(datum.key())) == exif.end()) {
                    exif.add(datum);
                }
            }
            image->setExifData(exif);
        }
        if (!exifOnly) {
            Exiv2::IptcData iptc;
            if (!origin.iptc.empty() &&
                Exiv2::IptcParser::decode(iptc, origin.iptc.data(), static_cast<uint32_t>(origin.iptc.size())) == 0) {
                image->setIptcData(iptc);
            }
            if (!origin.xmp.empty()) {
                image->setXmpPacket(origin.xmp);
                image->writeXmpFromPacket(true);
            }
            if (!origin.iccProfile.empty()) {
                Exiv2::DataBuf profile(origin.iccProfile.data(), static_cast<long>(origin.iccProfile.size()));
                image->setIccProfile(profile, false);
            }
            image->setComment(origin.comment);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
        return BytesOf(written);
    } catch (const Exiv2::AnyError& error) {
        throw FileError(std::string("cannot write the metadata: ") + error.what());
    }
}

}  // namespace FilterHost
