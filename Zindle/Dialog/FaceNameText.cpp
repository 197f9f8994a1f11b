#include "Zindle/Dialog/FaceNameText.h"

std::string FaceNameText::Encode(const wxString& faceName) {
    const wxCharBuffer bytes = faceName.mb_str(wxConvLibc);
    if (bytes.length() > 0 || faceName.empty())
        return std::string(bytes.data(), bytes.length());
    const wxScopedCharBuffer utf8 = faceName.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString FaceNameText::Decode(const std::string& bytes) {
    const wxString name(bytes.c_str(), wxConvLibc);
    return name.empty() ? wxString::FromUTF8(bytes.data(), bytes.size()) : name;
}
