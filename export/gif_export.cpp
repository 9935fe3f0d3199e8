#include "export/gif_export.h"

#include <cstring>
#include <gd.h>
#include <vector>

#include "export/picture.h"
#include "movie/timeline.h"

namespace {

// A gdIOCtx that collects libgd's output in a buffer and hands it to a sink
// in large pieces; after the sink fails, later output is dropped.
class SinkContext {
  public:
    // Output for libgd that goes to `sink`, which must outlive this.
    explicit SinkContext(const ByteSink& sink) : sink_(sink) {
        io_.putC = [](gdIOCtxPtr io, int c) {
            unsigned char byte = static_cast<unsigned char>(c);
            self(io)->put(&byte, 1);
        };
        io_.putBuf = [](gdIOCtxPtr io, const void* data, int n) {
            if (n <= 0) return 0;
            self(io)->put(data, size_t(n));
            return n;
        };
        io_.data = this;
        buffer_.reserve(CAPACITY);
    }
    SinkContext(const SinkContext&) = delete;
    SinkContext& operator=(const SinkContext&) = delete;

    // The context to hand to libgd.
    gdIOCtx* io() { return &io_; }
    // Hands the buffered bytes to the sink; false once the sink has failed.
    bool flush() {
        if (ok_ && !buffer_.empty()) ok_ = sink_(std::string_view(buffer_.data(), buffer_.size()));
        buffer_.clear();
        return ok_;
    }
    // Whether every byte so far reached the sink (or waits in the buffer).
    bool ok() const { return ok_; }

  private:
    static constexpr size_t CAPACITY = 64 * 1024;
    // The SinkContext that owns `io`.
    static SinkContext* self(gdIOCtxPtr io) { return static_cast<SinkContext*>(io->data); }
    // Buffers `n` bytes, handing the buffer on when it is full.
    void put(const void* data, size_t n) {
        if (!ok_) return;
        const char* p = static_cast<const char*>(data);
        buffer_.insert(buffer_.end(), p, p + n);
        if (buffer_.size() >= CAPACITY) flush();
    }

    gdIOCtx io_{};
    const ByteSink& sink_;
    std::vector<char> buffer_;
    bool ok_ = true;
};

// Turns pictures and their lengths into GIF frames. It holds back the latest
// picture until the next one differs, so runs of identical pixels (distinct
// cells can look alike) become one frame, and a picture shorter than the
// minimum delay is replaced by the next one, which takes over its ticks.
class GifWriter {
  public:
    // A writer that sends the GIF to `sink`, which must outlive it.
    GifWriter(const GifOptions& options, const ByteSink& sink) : options_(options), out_(sink) {}

    // Adds `ticks` ticks of `screen`; false (and `why`) after any failure.
    bool add(const Frame& screen, int64_t ticks) {
        if (!why_.empty()) return false;
        GdImage image = painter_.paint(screen, why_);
        if (!image) return false;
        if (!held_) {
            held_ = std::move(image);
            heldTicks_ = ticks;
        } else if (samePixels(held_.get(), image.get())) {
            heldTicks_ += ticks;
        } else if (heldTicks_ < options_.minDelay) {
            held_ = std::move(image);
            heldTicks_ += ticks;
        } else {
            if (!emitHeld()) return false;
            held_ = std::move(image);
            heldTicks_ = ticks;
        }
        return out_.ok() || fail("the output cannot be written");
    }

    // Writes the held picture and the GIF's end; false (and `why`) on failure.
    bool finish() {
        if (!why_.empty()) return false;
        if (held_ && !emitHeld()) return false;
        if (!began_) return fail("nothing to draw");
        gdImageGifAnimEndCtx(out_.io());
        return out_.flush() || fail("the output cannot be written");
    }

    // Why the last call failed.
    const std::string& why() const { return why_; }

  private:
    // Records `why`; returns false.
    bool fail(const std::string& why) {
        why_ = why;
        return false;
    }

    // Writes the held picture for heldTicks_, continuing a long hold in frames
    // of equal length that each change one pixel to its own colour.
    bool emitHeld() {
        int64_t parts = (heldTicks_ + GIF_MAX_DELAY - 1) / GIF_MAX_DELAY;
        int64_t left = heldTicks_;
        bool unchanged = shown_ && samePixels(shown_.get(), held_.get());
        if (!began_) {
            gdImageGifAnimBeginCtx(held_.get(), out_.io(), 1, 0);
            began_ = true;
        }
        GdImage still;
        for (int64_t part = 0; part < parts; ++part) {
            int delay = int(left / (parts - part));
            left -= delay;
            if (part == 0 && !unchanged) {
                gdImageGifAnimAddCtx(held_.get(), out_.io(), 0, 0, 0, delay, gdDisposalNone, shown_.get());
                continue;
            }
            if (!still) {
                still = painter_.blank(1, 1, why_);
                if (!still) return false;
                gdImageSetPixel(still.get(), 0, 0, gdImageGetPixel(held_.get(), 0, 0));
            }
            gdImageGifAnimAddCtx(still.get(), out_.io(), 0, 0, 0, delay, gdDisposalNone, nullptr);
        }
        if (!unchanged) shown_ = std::move(held_);
        held_.reset();
        return out_.ok() || fail("the output cannot be written");
    }

    GifOptions options_;
    SinkContext out_;
    ScreenPainter painter_;
    GdImage shown_; // the picture the GIF shows so far
    GdImage held_;  // the next picture, not yet written
    int64_t heldTicks_ = 0;
    bool began_ = false;
    std::string why_;
};

} // namespace

bool exportGif(const MovieData& movie, const GifOptions& options, const ByteSink& sink, std::string& why) {
    GifWriter writer(options, sink);
    // The sweep may repeat a screen; a run ends where the screen changes.
    Frame runScreen = clearedScreen();
    int64_t runStart = 0;
    sweepScreens(movie, [&](int64_t tick, const Frame& screen) {
        if (std::memcmp(&screen, &runScreen, sizeof screen) == 0) return;
        if (tick > runStart) writer.add(runScreen, tick - runStart);
        runScreen = screen;
        runStart = tick;
    });
    bool ok = writer.add(runScreen, ticksPlayed(movie) - runStart) && writer.finish();
    if (!ok) why = writer.why();
    return ok;
}
