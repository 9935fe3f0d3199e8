// libFuzzer target over the editor: any run of terminal bytes, decoded into
// keys and mouse reports, drives the controller and the document without a
// crash, keeps the cursor on the frame, and undoing every step gives back
// the movie it started with.
//
// Input: one byte of choices (bit 0: saves fail; bit 1: a name is asked
// for in vain), then the terminal's bytes.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editor/controller.h"
#include "movie/writer.h"
#include "screen/key.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Two frames of varied cells (zero bytes among them), a cue and a string.
MovieData startingMovie() {
    MovieData m = Document::blankMovie();
    m.frames.push_back(m.frames[0]);
    m.frameCount = 2;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c)
            m.frames[1].at(r, c) = {uint8_t(r * 7 + c), uint8_t(c % 8), uint8_t(r % 8),
                                    uint8_t((r + c) % 3 == 0)};
    m.cues.push_back(Cue{1, 0, 99});
    m.stringTable1.entries.push_back(std::string("title=x"));
    return m;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const MovieData original = startingMovie();
    static const std::string originalBytes = serializeMovie(original);
    bool savesFail = data[0] & 1, namesCancelled = data[0] & 2;
    Document doc(original);
    doc.path = "fuzz.cmv";
    Controller controller(doc, [](const std::string& name) { return name.size() % 2 == 0; });
    size_t pos = 1;
    KeyDecoder decoder([&](int) { return pos < size ? int(data[pos++]) : KEY_NO_INPUT; }, 0);
    for (Key key; (key = decoder.read(0)).code != KeyCode::None;) {
        Request r = controller.handle(key);
        for (int guard = 0; guard < 4 && r.kind != Request::Kind::None; ++guard) {
            switch (r.kind) {
            case Request::Kind::Save: r = controller.saved(r.name, !savesFail, "disk full"); break;
            case Request::Kind::AskName:
                r = controller.named(namesCancelled ? std::nullopt : std::optional<std::string>("new.cmv"));
                break;
            default: r = {}; break;
            }
        }
        check(doc.frame >= 0 && doc.frame < doc.frameCount());
        check(doc.row >= 0 && doc.row < SCREEN_ROWS && doc.col >= 0 && doc.col < SCREEN_COLS);
        check(doc.fg < 16 && doc.bg < 8);
    }
    while (doc.undo()) {
    }
    check(serializeMovie(doc.movie) == originalBytes);
    return 0;
}
