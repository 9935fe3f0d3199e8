// What each key and mouse report does to the document, and what the terminal
// side must do for it. Pure: the terminal loop (editor/editor.h) reads the
// keys, draws, and carries the requests out.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/document.h"
#include "editor/editor_keys.h"
#include "editor/timeline_view.h"
#include "screen/key.h"

// Something only the terminal side can do.
struct Request {
    enum class Kind {
        None,
        Save,    // write the movie to `name`, then report with saved()
        AskName, // ask for a file name, proposing `name`, then report with named()
        Leave,   // end the editor
        Preview, // play the movie from the current frame
        SaveArt, // write the current frame to `name` as ANSI art, then report with savedArt()
    };
    Kind kind = Kind::None;
    std::string name;
    bool operator==(const Request&) const = default;
};

// What takes the keys.
enum class EditorMode {
    Canvas,
    GlyphPicker,  // 16 x 16 glyphs; Enter writes the chosen one and makes it the brush
    ColourPicker, // 16 foregrounds x 8 backgrounds
    Question,     // "Save changes to NAME? (y/n, Esc stays)", or whether to write over a file
};

class Controller {
  public:
    // `exists` tells whether a file of that name exists (to ask before a
    // save writes over one).
    explicit Controller(Document& doc, std::function<bool(const std::string&)> exists = {})
        : doc_(doc), exists_(std::move(exists)) {}

    // Acts on one key or mouse report. Mouse reports carry frame cells in
    // key.mouse.row and .col (-1 for a pointer outside the frame).
    Request handle(const Key& key);
    // The outcome of a Save: the editor line says "saved NAME" or why not.
    Request saved(const std::string& name, bool ok, const std::string& why);
    // The outcome of a SaveArt, with the writer's warnings: the movie stays
    // unsaved and keeps its name.
    Request savedArt(const std::string& name, bool ok, const std::string& why,
                     const std::vector<std::string>& warnings = {});
    // The answer to AskName: a name, or nothing when cancelled.
    Request named(const std::optional<std::string>& name);

    EditorMode mode() const { return mode_; }
    // Whether the help of the current mode shows (until the next key), and
    // which mode's keys it lists.
    bool helpShown() const { return helpShown_; }
    EditorKeyMode keyMode() const;
    // The editor line's message (CP437), until the next key.
    const std::string& message() const { return message_; }
    void setMessage(std::string text) { message_ = std::move(text); }
    // The file name the message or the question holds ("" for none): what
    // gives way first when the line is short.
    const std::string& messageName() const { return messageName_; }
    const std::string& questionName() const { return questionName_; }
    // The question asked while in Question mode.
    const std::string& question() const { return question_; }
    // The pickers' choice: a glyph 0-255, or a colour pair as fg * 8 + bg.
    int pickerChoice() const { return pickerChoice_; }

    // When set, every key goes to the timeline panel's hook.
    bool timelineFocus = false;
    // The timeline panel, onion skin and the timeline's questions.
    TimelineView timeline;
    Document& document() { return doc_; }

  private:
    Request canvasKey(const Key& key);
    Request blockKey(const Key& key);
    Request floatingKey(const Key& key);
    // Moves the cursor for an arrow, Home, End, Page Up or Page Down key, as
    // a selection extends.
    void extend(const Key& key);
    Request mouse(const Key& key);
    Request pickerKey(const Key& key);
    Request questionKey(const Key& key);
    // Ctrl+S: a Save, or AskName when the file may not be written over.
    Request save();
    Request saveAs();
    Request leave();
    void ask(std::string question, bool overwrite, std::string name);

    Document& doc_;
    std::function<bool(const std::string&)> exists_;
    EditorMode mode_ = EditorMode::Canvas;
    std::string message_, messageName_;
    std::string question_, questionName_;
    // The question asks whether to write over `pendingName_` (else whether
    // to save before leaving).
    bool overwriteQuestion_ = false;
    bool artQuestion_ = false; // the write asked about is of ANSI art
    std::string pendingName_;
    int pickerChoice_ = 0;
    bool leaveAfterSave_ = false;
    bool helpShown_ = false;
};

// Whether a Save as to `name` writes ANSI art: a name ending in ".ans", in
// any case.
bool isAnsiArtName(const std::string& name);

// The name a save proposes for `path`: its extension (if any) replaced by
// ".cmv"; "untitled.cmv" for none.
std::string proposedName(const std::string& path);

// Keys the canvas does not know (PgUp/PgDn, frame and timeline keys, Tab and
// every key while timelineFocus is set): what they ask, or nothing when they
// are no keys of the timeline's either. Defined in editor/timeline_keys.cpp.
std::optional<Request> timelineKey(Controller& controller, Document& doc, const Key& key);
