#pragma once

#include <wx/string.h>

#include <string>

namespace Zindle {

// The font's face name between the toolkit and the 8-bit "Font Facename" setting: the
// platform's multibyte encoding, with UTF-8 where that encoding cannot hold the name (a C
// locale and a face with accents), so a chosen face is never stored or read back as nothing.
// Bytes that are neither give an empty name: the toolkit's default face.
class FaceNameText {
public:
    static std::string Encode(const wxString& faceName);
    static wxString Decode(const std::string& bytes);
};

}  // namespace Zindle
