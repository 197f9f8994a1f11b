// The batch's note on an input whose content is not the format its extension names: given for
// each misnamed file, never for a correctly named one, nor where the name or content is unknown.
#include "FilterHost/Batch/ContentCheck.h"
#include "FilterHost/ImageFiles/ImageFile.h"
#include "FilterHost/Testing/PatternDocument.h"
#include "FilterHost/Testing/TempFolder.h"

#include <gtest/gtest.h>

namespace FilterHost::Testing {
namespace {

namespace fs = std::filesystem;

TEST(ContentCheckTest, OnlyAMisnamedFileGetsANote) {
    const TempFolder temp;
    const Document document = PatternDocument(8, 6);
    for (const char* name : {"image.png", "image.tif", "image.jpg"})
        ImageFile::Write(document, temp / name);
    temp.Write("notes.txt", "no image at all");
    struct Case {
        const char* content;  // the file copied
        const char* name;     // under this name
        const char* note;     // the start of the note after the name, or "" for none
    };
    const Case cases[] = {
        {"image.png", "a.png", ""},
        {"image.png", "b.PNG", ""},
        {"image.tif", "c.tif", ""},
        {"image.tif", "d.tiff", ""},
        {"image.tif", "e.TIF", ""},
        {"image.jpg", "f.jpg", ""},
        {"image.jpg", "g.jpeg", ""},
        {"image.jpg", "h.JPEG", ""},
        {"image.png", "i.tif", ": holds a PNG image, not TIFF as its extension says; it is read as PNG"},
        {"image.tif", "j.jpeg", ": holds a TIFF image, not JPEG as its extension says; it is read as TIFF"},
        {"image.jpg", "k.png", ": holds a JPEG image, not PNG as its extension says; it is read as JPEG"},
        {"image.png", "l.bmp", ""},  // an extension the host does not write: no format to compare
        {"image.png", "noextension", ""},
        {"notes.txt", "m.png", ""},  // no image: the read says so
    };
    for (const Case& c : cases) {
        const fs::path file = temp / c.name;
        fs::copy_file(temp / c.content, file);
        const std::string note = ContentCheck::Mismatch(file);
        EXPECT_EQ(note, *c.note ? file.string() + c.note : "") << c.content << " as " << c.name;
    }
    EXPECT_EQ(ContentCheck::Mismatch(temp / "missing.png"), "");
}

}  // namespace
}  // namespace FilterHost::Testing
