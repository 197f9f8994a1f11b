#include "FilterHost/ImageFiles/ImageMetadata.h"

#include "FilterHost/Base/FileError.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

namespace FilterHost {

namespace {

// The XMP toolkit under exiv2 is not thread-safe: exiv2 holds this lock around every use.
void LockXmp(void* mutex, bool lock) {
    lock ? static_cast<std::mutex*>(mutex)->lock() : static_cast<std::mutex*>(mutex)->unlock();
}

// exiv2 prints its warnings unless told once not to, and its XMP parser must be set up once,
// with its lock, before threads use it.
void PrepareLibrary() {
    static std::once_flag prepared;
    static std::mutex xmpLock;
    std::call_once(prepared, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(LockXmp, &xmpLock);
    });
}

std::vector<uint8_t> BytesOf(const Exiv2::DataBuf& buffer) {
    return {buffer.pData_, buffer.pData_ + std::max(buffer.size_, 0L)};
}

// Tags of the main directory that a file's writer makes from the document itself: the layout
// and colorimetry of a TIFF's pixels, the resolution, the page, the profile, XMP and IPTC.
constexpr uint16_t kRewrittenTags[] = {
    0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0107, 0x010A, 0x010D, 0x0111, 0x0115,
    0x0116, 0x0117, 0x0118, 0x0119, 0x011A, 0x011B, 0x011C, 0x0128, 0x0129, 0x012D, 0x013D, 0x013E,
    0x013F, 0x0140, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A, 0x014C, 0x0152, 0x0153, 0x015B, 0x0200,
    0x0201, 0x0202, 0x0211, 0x0212, 0x0213, 0x0214, 0x02BC, 0x83BB, 0x8649, 0x8773,
};
constexpr uint16_t kOrientationTag = 0x0112;
// The pixel size of the EXIF directory, which would be stale after a turn.
constexpr uint16_t kPixelDimensions[] = {0xA002, 0xA003};

bool IsRewritten(const Exiv2::Exifdatum& datum) {
    const auto listed = [&](std::span<const uint16_t> tags) {
        return std::find(tags.begin(), tags.end(), datum.tag()) != tags.end();
    };
    return (datum.groupName() == "Image" && listed(kRewrittenTags)) ||
           (datum.groupName() == "Photo" && listed(kPixelDimensions));
}

// The EXIF block as exiv2 holds it; empty when there is none or exiv2 cannot read it.
Exiv2::ExifData Decoded(const FileOrigin& origin) {
    Exiv2::ExifData exif;
    if (origin.exif.empty()) {
        return exif;
    }
    PrepareLibrary();
    try {
        Exiv2::ExifParser::decode(exif, origin.exif.data(), static_cast<uint32_t>(origin.exif.size()));
    } catch (const std::exception&) {
        exif.clear();
    }
    return exif;
}

// A text of the main image's directory (artist, copyright, camera, software, ...), which a TIFF
// writer puts among its own tags.
bool IsTextTag(const Exiv2::Exifdatum& datum) {
    return datum.groupName() == "Image" && datum.typeId() == Exiv2::asciiString;
}

// What a TIFF's encoder writes itself: the texts, and the orientation, which is 1.
bool WrittenByTiffEncoder(const Exiv2::Exifdatum& datum) {
    return IsTextTag(datum) || (datum.groupName() == "Image" && datum.tag() == kOrientationTag);
}

// Whether the file must be rewritten to hold the origin's metadata, with its EXIF decoded.
bool NeedsRewrite(const Exiv2::ExifData& carried, const FileOrigin& origin, bool tiff) {
    return tiff ? !std::all_of(carried.begin(), carried.end(), WrittenByTiffEncoder)
                : !carried.empty() || !origin.iccProfile.empty() || !origin.xmp.empty() || !origin.iptc.empty() ||
                      !origin.comment.empty();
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
        const auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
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
    } catch (const std::exception&) {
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
            // A tag without a value (which exiv2 answers with an exception) counts as upright.
            const long value = tag->count() > 0 ? tag->toLong() : 1;
            orientation = value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            exif["Exif.Image.Orientation"] = uint16_t{1};
        }
        Exiv2::ExifThumb(exif).erase();
        for (auto datum = exif.begin(); datum != exif.end();) {
            datum = IsRewritten(*datum) ? exif.erase(datum) : std::next(datum);
        }
        origin.exif = exif.empty() ? std::vector<uint8_t>{} : Encode(exif, order);
        return orientation;
    } catch (const std::exception&) {
        origin.exif.clear();
        return 1;
    }
}

std::vector<std::pair<uint16_t, std::string>> ImageMetadata::TextTags(const FileOrigin& origin) {
    std::vector<std::pair<uint16_t, std::string>> tags;
    for (const Exiv2::Exifdatum& datum : Decoded(origin)) {
        if (IsTextTag(datum)) {
            tags.emplace_back(datum.tag(), datum.toString());
        }
    }
    return tags;
}

bool ImageMetadata::Rewrites(const FileOrigin& origin, bool tiff) {
    return NeedsRewrite(Decoded(origin), origin, tiff);
}

std::vector<uint8_t> ImageMetadata::AddTo(std::vector<uint8_t> file, const FileOrigin& origin, bool tiff) {
    const Exiv2::ExifData carried = Decoded(origin);
    if (!NeedsRewrite(carried, origin, tiff)) {
        return file;  // moved, not copied
    }
    PrepareLibrary();
    try {
        const auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
        image->readMetadata();
        if (!carried.empty()) {
            Exiv2::ExifData exif = image->exifData();
            for (const Exiv2::Exifdatum& datum : carried) {
                if (exif.findKey(Exiv2::ExifKey(datum.key())) == exif.end()) {
                    exif.add(datum);
                }
            }
            image->setExifData(exif);
        }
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
        if (!tiff) {
            image->setComment(origin.comment);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
        return BytesOf(written);
    } catch (const std::exception& error) {
        throw FileError(std::string("cannot write the metadata: ") + error.what());
    }
}

}  // namespace FilterHost
