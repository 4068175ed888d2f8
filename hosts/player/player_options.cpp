// The desktop player's command line.
#include "hosts/player/player_options.h"

#include <charconv>

namespace player {

// Turns the command line into a PlayerOptions and holds the help text that describes it.
// parseOptions walks the arguments once from left to right, filling a local copy of the options,
// and hands window sizes to parseSize. The caller's object is assigned only when the whole line
// was understood, so a failed parse leaves it untouched and explains itself in the error string.
// Nothing here opens a file or prints: paths and the renderer name are stored as given. The help
// text is a plain literal, so an option, default or limit changed in code has to be changed there
// by hand.
const char* usageText() {
    return "usage: belladora [--assets DIR] [--config FILE] [--window WxH] [--fullscreen] [--stretch]\n"
           "                 [--mute] [--record FILE] [--replay FILE] [--trace FILE] [--outlines]\n"
           "                 [--renderer NAME] [--frame-log FILE] [--help]\n"
           "\n"
           "  --assets DIR    folder of the game's images, particle files and sounds\n"
           "                  (default: the placeholder pack the build makes)\n"
           "  --config FILE   the game's configuration file (default: the built-in one)\n"
           "  --window WxH    window size in pixels (default 576x768; made smaller, at 3:4, when the\n"
           "                  display has no room for it)\n"
           "  --fullscreen    cover the whole screen at the desktop's size (F11 or Alt+Enter toggles)\n"
           "  --stretch       stretch the picture over the whole window instead of showing it at 3:4\n"
           "                  with black bars\n"
           "  --mute          play no sound\n"
           "  --record FILE   write what you do as a simulator script (design coordinates)\n"
           "  --replay FILE   play a simulator script in real time, then quit; its screenshot\n"
           "                  lines save the window's picture at the window's size\n"
           "  --trace FILE    write every record of the run as simulator trace lines ('-' for\n"
           "                  standard output)\n"
           "  --outlines      start with every node outlined and named (F1 toggles)\n"
           "  --renderer NAME how to draw: auto (the default: the graphics card, or SDL's software\n"
           "                  renderer where OpenGL itself draws on the CPU), software, opengl, or\n"
           "                  another of SDL's renderers\n"
           "  --frame-log FILE  one line per picture shown: game frame, milliseconds since the last one,\n"
           "                  milliseconds it took to draw and present\n"
           "  --help          print this text\n"
           "\n"
           "Mouse: the left button is the finger; on a touch screen the first finger down. Escape or\n"
           "Backspace: back key. M: menu key. F1: outline every node with its name. F11 or Alt+Enter:\n"
           "fullscreen on and off. F12: save a screenshot (also written into the --record script).\n"
           "Minimised, hidden or unfocused, the game is in the background and its sound paused.\n"
           "Closing the window, SIGTERM, SIGINT and SIGHUP quit. An output that is the same file as\n"
           "the replay, the configuration, an asset or another output, or a FIFO with no reader, is\n"
           "refused before anything runs (exit 2).\n";
}

namespace {

// Beyond a 4K screen's side a window only costs memory and time: every frame is drawn at that size.
constexpr int kMaxWindowSide = 4096;

// Splits at the first lower-case 'x' and needs a whole number on each side: "800x600" gives 800
// and 600, while "800X600" has no separator. w and h may already be overwritten when this returns
// false, so the caller must discard them then.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // from_chars takes no leading space or plus sign and reports overflow as an error. Requiring
    // it to stop exactly at the end refuses trailing text: in "800x600x2" the second part is
    // "600x2", where reading stops after 600.
    auto whole = [](const char* b, const char* e, int& v) {
        auto r = std::from_chars(b, e, v);
        return r.ec == std::errc() && r.ptr == e;
    };
    const char* s = text.data();
    // x lies inside the text, so s + x + 1 is at most its end. "800x" and "x600" therefore give an
    // empty range, which from_chars refuses. A minus sign does parse, and the lower bound of 16
    // then turns the negative number away.
    return whole(s, s + x, w) && whole(s + x + 1, s + text.size(), h) && w >= 16 && h >= 16 &&
           w <= kMaxWindowSide && h <= kMaxWindowSide;
}

}  // namespace

// Returns true with out replaced entirely, so fields not named on the command line get their
// defaults, not what out held before. An empty list is valid. When an option is repeated the last
// value wins. error is written only on failure.
bool parseOptions(const std::vector<std::string>& args, PlayerOptions& out, std::string& error) {
    PlayerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read the
        // value as an option of its own. The value is not examined beyond being non-empty, which
        // lets "-" through for --trace.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // a still refers to the option's own string after i moves, so the message below names
            // the option and not its value.
            into = args[++i];
            if (into.empty()) {
                error = a + " needs a value";
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a mistake later on the line still makes the whole
            // call fail.
            o.help = true;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--config") {
            if (!value(o.configPath)) return false;
        } else if (a == "--window") {
            std::string size;
            if (!value(size)) return false;
            if (!parseSize(size, o.windowWidth, o.windowHeight)) {
                // The limits in this message are written out by hand and must follow
                // kMaxWindowSide and the minimum in parseSize.
                error = "--window wants WIDTHxHEIGHT in pixels (16 to 4096), got \"" + size + "\"";
                return false;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--stretch") {
            o.stretch = true;
        } else if (a == "--renderer") {
            if (!value(o.renderer)) return false;
        } else if (a == "--frame-log") {
            if (!value(o.frameLogPath)) return false;
        } else if (a == "--outlines") {
            o.outlines = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--record") {
            if (!value(o.recordPath)) return false;
        } else if (a == "--replay") {
            if (!value(o.replayPath)) return false;
        } else if (a == "--trace") {
            if (!value(o.tracePath)) return false;
        } else {
            // Names are compared whole, so a bare word or a joined form such as "--window=800x600"
            // ends here too.
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    out = o;
    return true;
}

}  // namespace player
