#include "Zindle/Dialog/FaceNameText.h"

#include "Zindle/Canvas/Utf8.h"

namespace Zindle {

std::string FaceNameText::Encode(const wxString& faceName) {
    const wxCharBuffer bytes = faceName.mb_str(wxConvLibc);
    if (bytes.length() > 0 || faceName.empty())
        return std::string(bytes.data(), bytes.length());
    const wxScopedCharBuffer utf8 = faceName.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// Read as the drawing reads it, so that the dialog shows the face the balloon is drawn in.
wxString FaceNameText::Decode(const std::string& bytes) {
    const std::string utf8 = ZindleCanvas::Utf8::FromLocale(bytes);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

}  // namespace Zindle
