// Plays a checked script one step at a time, expanding taps, drags and waits as they play.
#include "host/script_player.h"

#include <cmath>

#include "host/session.h"

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

// Frames a wait or frames line runs.
uint64_t framesOf(const ScriptCommand& c) {
    // Rounds to the nearest frame: at 60 frames a second 0.5 s gives 30, and 0.008 s (0.48 of a
    // frame) gives 0, which next() passes over without a step.
    if (c.kind == Kind::Wait) return uint64_t(std::llround(c.num[0] * kFramesPerSecond));
    return uint64_t(c.num[0]);
}

}  // namespace

// The reader keeps a view into text_, so the text must be in its final place before the reader is
// made. The player is built on the heap and cannot be copied, so the view stays good.
std::unique_ptr<ScriptPlayer> ScriptPlayer::fromText(std::string text) {
    std::unique_ptr<ScriptPlayer> p(new ScriptPlayer());
    p->text_ = std::move(text);
    p->reader_ = std::make_unique<ScriptReader>(p->text_);
    return p;
}

// Repeated calls give the same command until advance(). With a reader, the line is read on the
// first call after that, even from the const finished(), hence the mutable fields. readEnded_
// keeps a finished reader from being asked again.
const ScriptCommand* ScriptPlayer::current() const {
    if (!reader_) return at_ < script_.size() ? &script_[at_] : nullptr;
    if (!readLoaded_ && !readEnded_) {
        std::string error;  // the text was checked: a bad line only ends it
        readLoaded_ = reader_->next(read_, error);
        readEnded_ = !readLoaded_;
    }
    return readLoaded_ ? &read_ : nullptr;
}

void ScriptPlayer::advance() {
    if (reader_)
        readLoaded_ = false;
    else
        ++at_;
    phase_ = 0;
}

// Works out one step from the current command and phase_, the number of its steps already given.
// The loop goes round again only for a line of no frames; with no command left, the step keeps its
// default kind, End.
ScriptPlayer::Step ScriptPlayer::next() {
    Step s;
    while (const ScriptCommand* current = this->current()) {
        const ScriptCommand& c = *current;
        auto command = [&](Kind kind, double x, double y, bool last) {
            // A copy, because advance() below may let the next line be read over the command c
            // refers to, while the caller still holds s.command.
            step_ = c;
            step_.kind = kind;
            step_.num[0] = x;
            step_.num[1] = y;
            s.kind = Step::Kind::Command;
            s.command = &step_;
            s.endsLine = last;
        };
        auto frame = [&](bool last) {
            s.kind = Step::Kind::Frame;
            s.endsLine = last;
        };
        const uint64_t p = phase_;
        switch (c.kind) {
            case Kind::Wait:
            case Kind::Frames: {
                const uint64_t n = framesOf(c);
                // Holds only when n is 0: a longer line is left by its last frame, where p + 1 ==
                // n.
                if (p >= n) {
                    advance();
                    continue;
                }
                frame(p + 1 == n);
                break;
            }
            case Kind::Tap:
                // down, a frame, up, a frame
                if (p == 0)
                    command(Kind::Down, c.num[0], c.num[1], false);
                else if (p == 1 || p == 3)
                    frame(p == 3);
                else
                    command(Kind::Up, c.num[0], c.num[1], false);
                break;
            case Kind::Drag: {
                // down; n times a move and a frame; up and a frame. The points are floats, evenly spaced,
                // the last one exact.
                const float x1 = float(c.num[0]), y1 = float(c.num[1]), x2 = float(c.num[2]),
                            y2 = float(c.num[3]);
                const uint64_t n = uint64_t(c.num[4]);
                // With n = 2 from (0,0) to (10,0), phases 0 to 6 are down, move to (5,0), frame,
                // move to (10,0), frame, up, frame. With n = 0 there is no move, so the division
                // by n is not reached.
                if (p == 0) {
                    command(Kind::Down, x1, y1, false);
                } else if (p <= 2 * n && p % 2 == 1) {
                    const uint64_t i = (p + 1) / 2;
                    if (i == n) {
                        command(Kind::Move, x2, y2, false);
                    } else {
                        const double k = double(i) / double(n);
                        command(Kind::Move, float(x1 + (double(x2) - x1) * k),
                                float(y1 + (double(y2) - y1) * k), false);
                    }
                } else if (p == 2 * n + 1) {
                    command(Kind::Up, x2, y2, false);
                } else {
                    frame(p == 2 * n + 2);
                }
                break;
            }
            default:
                step_ = c;
                s.kind = Step::Kind::Command;
                s.command = &step_;
                s.endsLine = true;
                break;
        }
        if (s.endsLine)
            advance();
        else
            ++phase_;
        return s;
    }
    return s;
}

// A tap takes two calls: down and a frame, then up and a frame. The end of the game is checked
// before next(), so no step is taken from the script and then dropped.
ScriptPlayer::Played ScriptPlayer::playFrame(Session& session, std::string& error) {
    while (!session.ended()) {
        const Step s = next();
        switch (s.kind) {
            case Step::Kind::End:
                return Played::End;
            case Step::Kind::Frame:
                session.frame();
                return Played::Frame;
            case Step::Kind::Command:
                if (session.apply(*s.command, error) != 0) return Played::Failed;
                break;
        }
    }
    return Played::End;
}

}  // namespace host
