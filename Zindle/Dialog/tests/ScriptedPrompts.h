#pragma once

#include "Zindle/Dialog/ModalPrompts.h"

#include <string>
#include <vector>

namespace Zindle::Testing {

// Prompts that answer at once, as scripted by a test, and remember what they were asked.
// Installed for their lifetime.
class ScriptedPrompts : public ModalPrompts {
public:
    ScriptedPrompts() { Install(this); }
    ~ScriptedPrompts() override { Install(nullptr); }

    void Message(const wxString& text, const wxString& caption, long style) override {
        messages.push_back(text.utf8_string());
        captions.push_back(caption.utf8_string());
        styles.push_back(style);
    }
    int Ask(const wxString& text, const wxString&, long style) override {
        questions.push_back(text.utf8_string());
        styles.push_back(style);
        return answer;
    }
    std::optional<wxString> SaveFile(wxWindow*, const wxString& message, const wxString& folder,
                                     const wxString& wildcard) override {
        questions.push_back(message.utf8_string());
        saveFolder = folder.utf8_string();
        saveWildcard = wildcard.utf8_string();
        return savePath;
    }
    // Notes the font the dialog starts at; confirms it without a change, or with the scripted size.
    std::optional<wxFontData> ChooseFont(wxWindow*, const wxFontData& initial) override {
        initialFont = initial.GetInitialFont();
        if (!confirmFont)
            return std::nullopt;
        wxFontData chosen(initial);
        wxFont font = initial.GetInitialFont();
        if (fontPointSize)
            font.SetPointSize(*fontPointSize);
        chosen.SetChosenFont(font);
        return chosen;
    }

    int answer = wxID_OK;
    std::optional<wxString> savePath;
    bool confirmFont = true;
    std::optional<int> fontPointSize;
    // The font the last font dialog started at.
    std::optional<wxFont> initialFont;

    std::vector<std::string> messages, captions, questions;
    std::vector<long> styles;
    std::string saveFolder, saveWildcard;
};

}  // namespace Zindle::Testing
