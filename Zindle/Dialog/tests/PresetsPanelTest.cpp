#include "Zindle/Dialog/PresetsPanel.h"

#include "Zindle/Dialog/FontChooser.h"
#include "Zindle/Dialog/tests/ScriptedPrompts.h"
#include "Zindle/Dialog/tests/TemporaryFolder.h"
#include "Zindle/Settings/BubbleParameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Zindle;
using Zindle::Testing::ScriptedPrompts;
using Zindle::Testing::TemporaryFolder;

namespace fs = std::filesystem;
using OV::Host::Param::Parameters;
using ::testing::ElementsAre;

// A dialog with a presets list over a fresh installation: the plug-ins folder exists, its
// "Presets" folder does not yet.
class PresetsPanelTest : public ::testing::Test {
protected:
    // The members, panel included, are constructed before this body runs, when folder is still
    // empty and set has no definitions. The tests therefore count on the panel seeing what is
    // assigned here afterwards.
    PresetsPanelTest() {
        folder = wxString::FromUTF8((root / "Presets").string() + "/");
        BubbleParameters::Define(set);
    }
    ~PresetsPanelTest() override { dialog.Destroy(); }

    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (unsigned int i = 0; i < list->GetCount(); ++i)
            names.push_back(list->GetString(i).utf8_string());
        return names;
    }
    void Select(const std::string& name) { list->SetStringSelection(wxString::FromUTF8(name)); }
    double Width() const { return set.entries[BubbleParameters::Width].value.AsFloat(); }
    // Passes the typed name as a full path, as a file dialog would return it. An empty name leaves
    // a path that ends in the separator after "Presets".
    void SaveAs(const std::string& typed) {
        prompts.savePath = wxString::FromUTF8((root / "Presets" / typed).string());
        panel.Save();
    }
    // The key code is set through the public member because wxKeyEvent has no setter for it. The
    // tests hand the event straight to KeyDown, so GetSkipped afterwards tells whether the panel
    // left the key to the list.
    wxKeyEvent Key(int code, bool control) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(control);
        key.SetEventObject(list);
        return key;
    }

    // Declaration order matters from here on: prompts is installed before the panel exists and
    // removed after it is gone, and root refers to the path inside temporary, which must be
    // constructed first.
    ScriptedPrompts prompts;
    TemporaryFolder temporary{"PresetsPanelTest"};
    const fs::path& root = temporary.Path();
    wxString folder;
    Parameters set;
    wxDialog dialog{nullptr, wxID_ANY, "Zindle"};
    // The dialog, as the parent window, owns the list box and deletes it.
    wxListBox* list = new wxListBox(&dialog, 10001, wxDefaultPosition, wxSize(140, 100), 0, nullptr, wxLB_SINGLE);
    PresetsPanel panel{dialog, *list, folder, set};
};

TEST_F(PresetsPanelTest, FreshInstallationGetsAnEmptyPresetsFolder) {
    panel.List();
    EXPECT_TRUE(fs::is_directory(root / "Presets"));
    EXPECT_EQ(list->GetCount(), 0u);
    // Creating the missing folder is silent.
    EXPECT_TRUE(prompts.messages.empty());
}

// Big and Big.txt write the same file. Saving "Big" again asks before Big.txt is replaced (the
// file dialog asked only about "Big"); Cancel keeps it. Saving "Big.txt" asks nothing more: the
// file dialog asked about that name.
TEST_F(PresetsPanelTest, SaveAddsTheExtensionOnlyWhenThereIsNoneAndAsksBeforeReplacing) {
    set.entries[BubbleParameters::Width].value.SetFloat(250.0);
    SaveAs("Big");
    EXPECT_THAT(prompts.questions, ElementsAre("Save File As "));
    EXPECT_EQ(prompts.saveFolder, folder.utf8_string());
    EXPECT_EQ(prompts.saveWildcard, "Text files (*.txt)|*.txt");
    EXPECT_TRUE(fs::exists(root / "Presets" / "Big.txt"));
    SaveAs("Big.txt");
    EXPECT_EQ(prompts.questions.size(), 2u);

    set.entries[BubbleParameters::Width].value.SetFloat(30.0);
    prompts.answer = wxID_CANCEL;
    SaveAs("Big");
    EXPECT_THAT(prompts.questions.back(), ::testing::HasSubstr("\"Big\" exists already"));
    Select("Big");
    EXPECT_TRUE(panel.Apply());
    EXPECT_DOUBLE_EQ(Width(), 250.0);

    set.entries[BubbleParameters::Width].value.SetFloat(30.0);
    prompts.answer = wxID_OK;
    SaveAs("Big");
    Select("Big");
    EXPECT_TRUE(panel.Apply());
    EXPECT_DOUBLE_EQ(Width(), 30.0);
    EXPECT_THAT(Shown(), ElementsAre("Big"));
    EXPECT_TRUE(prompts.messages.empty());
}

// Every preset saved is listed: a name that begins with a dot is refused with a message, a name
// with another extension gets ".txt" added.
TEST_F(PresetsPanelTest, EveryPresetSavedIsListed) {
    panel.List();
    for (const std::string name : {".hidden", ".hidden.txt"}) {
        prompts.messages.clear();
        SaveAs(name);
        ASSERT_EQ(prompts.messages.size(), 1u) << name;
        EXPECT_THAT(prompts.messages[0], ::testing::HasSubstr("cannot begin with a dot")) << name;
    }
    SaveAs("x.png");
    EXPECT_TRUE(fs::exists(root / "Presets" / "x.png.txt"));
    EXPECT_THAT(Shown(), ElementsAre("x.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "Presets"), fs::directory_iterator()), 1);
}

// A preset saved into another folder through the file dialog goes there and is not listed.
TEST_F(PresetsPanelTest, SaveIntoAnotherFolderIsNotListed) {
    panel.List();
    // The path lies beside the "Presets" folder and has no extension, so the file becomes
    // Elsewhere.txt.
    prompts.savePath = wxString::FromUTF8((root / "Elsewhere").string());
    panel.Save();
    EXPECT_TRUE(fs::exists(root / "Elsewhere.txt"));
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(PresetsPanelTest, SaveCancelledWritesNothing) {
    // Listing first creates the folder; without it fs::is_empty would throw on a missing path.
    panel.List();
    prompts.savePath.reset();
    panel.Save();
    EXPECT_TRUE(fs::is_empty(root / "Presets"));
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(PresetsPanelTest, SaveWithoutANameIsRefusedWithAMessage) {
    SaveAs("");
    EXPECT_THAT(prompts.messages, ElementsAre("The preset needs a name."));
    EXPECT_THAT(prompts.captions, ElementsAre("Message"));
    EXPECT_EQ(prompts.styles.back(), wxOK | wxCENTRE);
}

// The whole preset is one undo step.
TEST_F(PresetsPanelTest, ApplyThenUndoBringsBackEveryValue) {
    set.entries[BubbleParameters::Width].value.SetFloat(250.0);
    set.entries[BubbleParameters::Text].value.text = "Saved";
    SaveAs("Big");
    // Values different from both the preset and the defaults, so the checks can tell Apply from
    // Undo and show that Undo returns to the state just before Apply.
    set.entries[BubbleParameters::Width].value.SetFloat(30.0);
    set.entries[BubbleParameters::Text].value.text = "Before";
    Select("Big");
    EXPECT_TRUE(panel.Apply());
    EXPECT_DOUBLE_EQ(Width(), 250.0);
    EXPECT_EQ(set.entries[BubbleParameters::Text].value.text, "Saved");
    EXPECT_TRUE(set.Undo());
    EXPECT_DOUBLE_EQ(Width(), 30.0);
    EXPECT_EQ(set.entries[BubbleParameters::Text].value.text, "Before");
    // Nothing is left to undo: Apply made one step for both values, and the direct writes above
    // made none.
    EXPECT_FALSE(set.Undo());
}

// A preset with a number too large for a double and one above its range: the first setting keeps
// its value and the dialog names the line, the second takes the end of its range.
TEST_F(PresetsPanelTest, ApplyLimitsValuesAndNamesTheLinesItSkipped) {
    panel.List();
    std::ofstream(root / "Presets" / "wild.txt", std::ios::binary)
        << "Plugin Name: Zindle\nVersion Number: 1\nFont Size: 1e999\nEllipse Width: 99999999\n";
    list->Clear();
    panel.List();
    Select("wild");
    set.entries[BubbleParameters::FontSize].value.SetFloat(30.0);
    EXPECT_TRUE(panel.Apply());
    EXPECT_DOUBLE_EQ(set.entries[BubbleParameters::FontSize].value.AsFloat(), 12.0);  // the default
    EXPECT_DOUBLE_EQ(Width(), 15000.0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_THAT(prompts.messages[0], ::testing::HasSubstr("Font Size: 1e999"));
    EXPECT_THAT(prompts.messages[0], ::testing::Not(::testing::HasSubstr("Ellipse Width")));
}

TEST_F(PresetsPanelTest, ApplyWithoutSelectionOrOfABinaryFileChangesNothing) {
    // Makes the folder that the stream below needs, as std::ofstream does not create directories.
    panel.List();
    EXPECT_FALSE(panel.Apply());
    // The explicit length of 19 keeps the two zero bytes; built from the literal alone, the string
    // would end after 17 characters, at the newline. The temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(root / "Presets" / "junk.txt", std::ios::binary) << std::string("Ellipse Width: 7\n\0\0", 19);
    list->Clear();
    panel.List();
    Select("junk");
    set.entries[BubbleParameters::Width].value.SetFloat(30.0);
    EXPECT_FALSE(panel.Apply());
    EXPECT_DOUBLE_EQ(Width(), 30.0);
    EXPECT_TRUE(set.undoGroups.empty());
    // One message for the whole test means that Apply without a selection said nothing. The
    // assertion stops the test here if the list is empty, before its first element is read.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_THAT(prompts.messages[0], ::testing::HasSubstr("binary data"));
}

// Ctrl+Backspace asks first; Cancel keeps the preset, OK removes file and entry; other keys,
// Backspace alone included, go on to the list.
TEST_F(PresetsPanelTest, ControlBackspaceAsksThenDeletes) {
    SaveAs("Big");
    SaveAs("Small");
    Select("Big");
    wxKeyEvent plain = Key(WXK_BACK, false);
    panel.KeyDown(plain);
    EXPECT_TRUE(plain.GetSkipped());
    EXPECT_EQ(prompts.questions.size(), 2u);  // the two save dialogs only

    // The selection made above stays on Big, so the same entry serves for both the cancelled and
    // the confirmed deletion.
    prompts.answer = wxID_CANCEL;
    wxKeyEvent ask = Key(WXK_BACK, true);
    panel.KeyDown(ask);
    // The panel keeps Ctrl+Backspace to itself even when the deletion is cancelled.
    EXPECT_FALSE(ask.GetSkipped());
    EXPECT_EQ(prompts.questions.back(), "Delete Preset?");
    EXPECT_EQ(prompts.styles.back(), wxOK | wxCANCEL | wxICON_QUESTION);
    EXPECT_TRUE(fs::exists(root / "Presets" / "Big.txt"));

    prompts.answer = wxID_OK;
    wxKeyEvent confirm = Key(WXK_BACK, true);
    panel.KeyDown(confirm);
    EXPECT_FALSE(fs::exists(root / "Presets" / "Big.txt"));
    EXPECT_THAT(Shown(), ElementsAre("Small"));
}

TEST_F(PresetsPanelTest, FileWhereTheFolderShouldBeSaysNoDirectory) {
    // Creates an ordinary file under the name the folder would have, so the folder can be neither
    // listed nor created.
    std::ofstream(root / "Presets") << "mine";
    panel.List();
    EXPECT_THAT(prompts.messages, ElementsAre("No directory here"));
    EXPECT_EQ(list->GetCount(), 0u);
}

// Confirming the font dialog without a change turns 24.5 points into 24 and a text colour
// component of 0.5 into 127/255; Cancel changes nothing.
TEST_F(PresetsPanelTest, FontDialogConfirmedUnchangedRoundsSizeAndColour) {
    set.entries[BubbleParameters::FontSize].value.SetFloat(24.5);
    set.entries[BubbleParameters::TextColor].value.SetColor({0.5, 0.5, 0.5});
    prompts.confirmFont = false;
    EXPECT_FALSE(FontChooser::Choose(dialog, set));
    EXPECT_DOUBLE_EQ(set.entries[BubbleParameters::FontSize].value.AsFloat(), 24.5);
    prompts.confirmFont = true;
    EXPECT_TRUE(FontChooser::Choose(dialog, set));
    // The scripted dialog returns the initial font as the chosen one, so the difference comes from
    // the conversion alone. For the colour, 0.5 × 255 is 127.5, which is cut to 127.
    EXPECT_DOUBLE_EQ(set.entries[BubbleParameters::FontSize].value.AsFloat(), 24.0);
    EXPECT_DOUBLE_EQ(set.entries[BubbleParameters::TextColor].value.AsColor().red, 127 / 255.0);
    // The chooser writes the new values without recording an undo step of its own.
    EXPECT_TRUE(set.undoGroups.empty());
}

}  // namespace
