/*
 * Connects the viewer to the editor. editShownMovie copies the viewer's Movie into a Document,
 * runs the editor on it, and hands back either the edited data or the last saved data. editFile
 * opens a path on its own and reports any failure before the terminal is taken over. Both use the
 * same hooks: the viewer's name prompt and its terminal preview.
 */
#include "viewer/edit.h"

#include <cstdio>

#include "editor/editor.h"
#include "editor/files.h"
#include "platform/safe_text.h"
#include "platform/signals.h"
#include "screen/terminal.h"
#include "viewer/options.h"
#include "viewer/player.h"
#include "viewer/prompt.h"

namespace {

EditorHooks viewerHooks() {
    EditorHooks hooks;
    hooks.askName = [](const std::string& proposal) { return promptForName(proposal); };
    hooks.preview = previewOnTerminal;
    return hooks;
}

} // namespace

void editShownMovie(Movie& target, uint32_t& frame, const std::optional<OpenedFile>& opened) {
    MovieData data;
    data.frameCount = target.frameCount;
    data.width = target.width;
    data.height = target.height;
    // Copies frameCount frames out of the viewer's frame array into the editor's own storage.
    data.frames.assign(target.frames, target.frames + target.frameCount);
    data.cues = target.cues;
    data.stringTable1 = target.stringTable1;
    data.stringTable2 = target.stringTable2;
    Document doc(std::move(data));
    // Saving over the source is allowed only when it was a movie file.
    if (opened) setDocumentSource(doc, opened->name, opened->kind == SourceKind::Movie);
    // A frame past the end falls back to frame 0.
    doc.frame = int(frame < uint32_t(doc.frameCount()) ? frame : 0);
    runEditor(doc, viewerHooks());
    // Left with changes unsaved, they were declined: the viewer goes back to
    // the movie as it was before or as last saved, so no later save writes them.
    MovieData kept = doc.modified() ? doc.savedMovie() : std::move(doc.movie);
    // The frame count is reset from the frames kept, so the two agree whichever movie was chosen.
    kept.frameCount = int32_t(kept.frames.size());
    frame = uint32_t(doc.frame < int(kept.frames.size()) ? doc.frame : 0);
    target.take(std::move(kept));
}

int editFile(const std::string& path, const ImportSettings& settings) {
    EditorOpen opened;
    std::string why;
    // The reason is printed before the screen is set up, so it appears on the normal terminal.
    if (!openForEditing(path, settings, opened, why)) {
        std::fprintf(stderr, "cellcine: %s\n", safeText(why, false).c_str());
        return VIEWER_EXIT_FAILED;
    }
    Document doc(std::move(opened.movie));
    setDocumentSource(doc, path, opened.writable);
    initScreen();
    installStopSignals();
    runEditor(doc, viewerHooks());
    // The screen is restored before any stop signal caught while editing is raised again.
    endScreen();
    reraiseStopSignal();
    return VIEWER_EXIT_OK;
}
