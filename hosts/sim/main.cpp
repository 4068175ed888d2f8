// belladora-sim: runs the game headless from an input script and writes the trace as JSON Lines.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/asset_file.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "host/output_file.h"
#include "hosts/sim/monkey.h"
#include "hosts/sim/screenshots.h"
#include "hosts/sim/simulator.h"

#ifndef BELLADORA_DEFAULT_ASSETS
// Parses the command line into a CommandLine, then hands it to one of two runs: random play when
// --monkey was given, otherwise a script. Both runs note their input files in a RunFiles first, so
// that outputs claimed or opened later can be checked against them and against each other.
// Failures come back as the exit status, mostly through fail(): 2 for a bad request or a refused
// output, 1 for the rest. Running out of memory in either run is passed up as an exception for
// main to report.
#define BELLADORA_DEFAULT_ASSETS "assets"
#endif

namespace {

// The defaults in this text are typed by hand, not derived, so a changed initialiser in
// CommandLine has to be changed here as well.
const char* const kUsage =
    "usage: belladora-sim [--assets DIR] [--config FILE] [--script FILE] [--trace FILE]\n"
    "                     [--seed N] [--ad-init-delay S] [--ad-load-delay S]\n"
    "                     [--ad-fail] [--ad-init-never]\n"
    "       belladora-sim --monkey N [--monkey-full N] [--seed N] [--monkey-out FILE] [--assets DIR] ...\n"
    "\n"
    "  --assets DIR         folder holding the game's asset files (default: the placeholder pack the build "
    "makes)\n"
    "  --config FILE        the game's configuration file (default: the built-in configuration)\n"
    "  --script FILE        input script, '-' for standard input (default: -)\n"
    "  --trace FILE         where trace records go, '-' for standard output (default: -; none with "
    "--monkey)\n"
    "  --seed N             seed of every random choice (default: 1)\n"
    "  --ad-init-delay S    seconds of game time until an ad initialisation completes (default: 0.5)\n"
    "  --ad-load-delay S    seconds of game time until an ad load completes (default: 1.0)\n"
    "  --ad-fail            every ad load completes with an error\n"
    "  --ad-init-never      ad initialisations stay pending for ever\n"
    "  --monkey N           plays N random inputs over every screen, checking the game's invariants after\n"
    "                       each; writes a replay script of the inputs up to the first violation\n"
    "  --monkey-out FILE    where the replay script goes (default: monkey-<seed>.script)\n"
    "  --monkey-full N      with --monkey: particle effects on, a frame drawn through the software\n"
    "                       renderer every N inputs, and touches also far beyond the frame's edges\n"
    "  --help               prints this usage\n"
    "\n"
    "Exit status: 0 the script ran to its end or the game ended itself; 2 bad command line or script,\n"
    "or an output that is the same file as an input or another output; 1 any other failure (an output\n"
    "that cannot be written stops the run at once; with --monkey, a violated invariant).\n";

// The two "given" flags exist because "-" is both a default and a value a user may type: an
// explicit `--script -` clashes with --monkey, and an explicit `--trace -` turns the trace on
// there. A negative `monkey` means the option was absent, so `--monkey 0` is still a monkey run.
struct CommandLine {
    sim::SimOptions options;
    std::string script = "-";
    std::string trace = "-";
    bool traceGiven = false;
    bool scriptGiven = false;
    bool help = false;
    long long monkey = -1;
    int monkeyDrawEvery = 0;  // 0: the plain monkey
    std::string monkeyOut;
};

// A type of its own lets main add the hint about --help and return 2 for these errors.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double parseSeconds(const std::string& option, const std::string& text) {
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The pointer test refuses trailing text: "1.5s" parses as 1.5 but stops at the "s".
    // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < 0)
        throw UsageError(option + " needs a number of seconds of 0 or more, not \"" + text + "\"");
    return v;
}

// For an unsigned T a minus sign is not part of a number, so "-1" is an error and does not wrap to
// a huge value. A number too large for T sets r.ec, and "12.5" fails because parsing stops at the
// point.
template <class T>
T parseWhole(const std::string& option, const std::string& text, T min) {
    T v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < min)
        throw UsageError(option + " needs a whole number of " + std::to_string(min) + " or more, not \"" +
                         text + "\"");
    return v;
}

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the loop's own index, so the value is not read again as an option. The next
        // argument is taken whatever it looks like: `--trace --help` names a trace file "--help"
        // and prints no usage.
        auto valueOf = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--assets")
            cl.options.assets = valueOf();
        else if (a == "--config")
            cl.options.configPath = valueOf();
        else if (a == "--script") {
            cl.script = valueOf();
            cl.scriptGiven = true;
        } else if (a == "--trace") {
            cl.trace = valueOf();
            cl.traceGiven = true;
        } else if (a == "--seed")
            cl.options.seed = parseWhole<uint64_t>(a, valueOf(), 0);
        else if (a == "--ad-init-delay")
            cl.options.adInitDelay = parseSeconds(a, valueOf());
        else if (a == "--ad-load-delay")
            cl.options.adLoadDelay = parseSeconds(a, valueOf());
        else if (a == "--ad-fail")
            cl.options.adFail = true;
        else if (a == "--ad-init-never")
            cl.options.adInitNever = true;
        else if (a == "--monkey")
            cl.monkey = parseWhole<long long>(a, valueOf(), 0);
        else if (a == "--monkey-out")
            cl.monkeyOut = valueOf();
        else if (a == "--monkey-full")
            cl.monkeyDrawEvery = parseWhole<int>(a, valueOf(), 1);
        else if (a.rfind("-", 0) == 0 && a != "-")
            throw UsageError("unknown option " + a);
        else
            throw UsageError("unexpected argument \"" + a + "\"");
    }
    // Combinations are checked after the loop, so the order of options does not matter:
    // `--monkey-out f --monkey 5` is accepted.
    if (cl.monkey < 0 && !cl.monkeyOut.empty()) throw UsageError("--monkey-out needs --monkey");
    if (cl.monkey < 0 && cl.monkeyDrawEvery > 0) throw UsageError("--monkey-full needs --monkey");
    if (cl.monkey >= 0 && cl.scriptGiven)
        throw UsageError("--monkey plays its own inputs; it takes no --script");
    return cl;
}

// Messages quote paths from scripts and names from files: escaped, they cannot steer the terminal.
int fail(int status, const std::string& message) {
    std::cerr << "belladora-sim: " << engine::printableText(message) << "\n";
    return status;
}

// Every file the run reads, so that no output is written over one of them.
void noteInputs(host::RunFiles& files, const CommandLine& cl) {
    files.input("the script", cl.script);
    files.input("the configuration", cl.options.configPath);
    // The fallback folder is noted too, so leaving out --assets does not leave the default pack
    // out of the check.
    files.assetFolder(cl.options.assets.empty() ? std::string(BELLADORA_DEFAULT_ASSETS) : cl.options.assets);
}

// 0, or the exit status: 2 for an output that is one of the run's files, 1 for one that cannot be opened.
int openOutput(host::RunFiles& files, host::OutputFile& out, const std::string& what, const std::string& path,
               std::string& error) {
    switch (files.open(out, what, path, error)) {
        case host::RunFiles::Status::Ok:
            return 0;
        case host::RunFiles::Status::Refused:
            return 2;
        default:
            return 1;
    }
}

int runMonkey(const CommandLine& cl) {
    sim::MonkeyOptions mo;
    mo.inputs = cl.monkey;
    mo.sim = cl.options;
    if (cl.monkeyDrawEvery > 0) {
        // Tested before any output is claimed or opened, so a build that cannot draw leaves
        // existing files untouched.
        if (!sim::screenshotsAvailable())
            return fail(2, "--monkey-full draws frames, which this build cannot");
        mo.sim.particles = true;
        mo.drawEvery = cl.monkeyDrawEvery;
        mo.farTouches = true;
    }
    // The seed is part of the default name, so seed 7 writes monkey-7.script and runs with
    // different seeds keep separate replays.
    mo.replayPath =
        cl.monkeyOut.empty() ? "monkey-" + std::to_string(cl.options.seed) + ".script" : cl.monkeyOut;
    // Both outputs are opened before the first input, so a path that cannot be written is found now and
    // not after an hour of play.
    host::RunFiles files;
    noteInputs(files, cl);
    host::OutputFile traceFile, replayFile;
    std::string error;
    // The replay's name is taken first, so a trace given the same name is refused before it empties it.
    switch (files.claim("the replay script", mo.replayPath, error)) {
        case host::RunFiles::Status::Ok:
            break;
        case host::RunFiles::Status::Refused:
            return fail(2, error);
        default:
            return fail(1, error);
    }
    // Unlike a script run, a monkey run opens a trace only on request, and mo.trace is otherwise
    // left as it was.
    if (cl.traceGiven) {
        if (int status = openOutput(files, traceFile, "the trace", cl.trace, error))
            return fail(status, error);
        mo.trace = &traceFile.stream();
    }
    if (int status = openOutput(files, replayFile, "the replay script", mo.replayPath, error)) {
        // The run is not going to start, so a trace file it has just created must not stay behind.
        traceFile.discard();
        return fail(status, error);
    }
    // mo holds plain pointers to traceFile and replayFile, so both must stay alive until
    // sim::runMonkey returns.
    mo.replayFile = &replayFile;
    sim::MonkeyReport report;
    try {
        report = sim::runMonkey(mo);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so without this handler the next one would catch
        // it and main's "out of memory" message would not be reached.
        throw;
    } catch (const std::exception& e) {
        return fail(1, e.what());
    }
    if (report.replayWritten.empty()) replayFile.discard();  // nothing to replay: no file is left
    // The report is printed before the outputs are closed, so the findings are shown even when a
    // file turns out not to be written completely.
    std::cout << sim::formatMonkeyReport(report, mo);
    if (!report.replayError.empty()) return fail(1, report.replayError);
    if (!replayFile.close()) return fail(1, replayFile.failure());
    // Without --trace this file was not opened. Write failures are returned ahead of the verdict
    // on violations, with their own message.
    if (traceFile.isOpen() && !traceFile.close()) return fail(1, traceFile.failure());
    return report.violations.empty() ? 0 : 1;
}

// Declared ahead because main calls it and the definition follows main. Both unnamed namespace
// blocks are the same namespace within one source file, so this is the same function.
int runScript(CommandLine& cl);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the first use of the standard streams. Afterwards C++ and C output are
    // buffered separately, so mixing printf with std::cout could change the order of the text.
    std::ios::sync_with_stdio(false);
    host::ignoreBrokenPipes();
    CommandLine cl;
    try {
        cl = parseCommandLine(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "belladora-sim: " << e.what() << "\n"
                  << "try belladora-sim --help\n";
        return 2;
    }
    // Looked at after the whole line has parsed, so `--help --bogus` is still a usage error with
    // status 2.
    if (cl.help) {
        std::cout << kUsage;
        return 0;
    }
    // Memory runs out only under a limit the caller set; that is a failure to report, not a crash.
    try {
        return cl.monkey >= 0 ? runMonkey(cl) : runScript(cl);
    } catch (const std::bad_alloc&) {
        return fail(1, "out of memory");
    }
}

namespace {

// Works in stages, each finished before the next can do damage: read the text, check the whole
// script, build the simulator, open the trace, then run. The script is therefore known to be well
// formed before a trace file is emptied. cl is not const because the check decides whether
// particles are on.
int runScript(CommandLine& cl) {
    std::string text, error;
    if (!host::readScriptFile(cl.script, text, error)) return fail(1, error);
    const std::string scriptName = cl.script == "-" ? "standard input" : cl.script;
    host::RunFiles files;
    noteInputs(files, cl);
    // Checked whole first, for whether screenshots are wanted and every screenshot's file.
    // Each screenshot's file is checked now too: one that is an input, or a FIFO nobody reads, is found
    // before anything runs.
    int firstScreenshot = 0;
    // Keeps the first screenshot failure and does not return it at once: a script error further
    // down, or a build without drawing, is reported in preference to it. Once this is set, later
    // screenshots are no longer claimed.
    int shotStatus = 0;
    std::string shotError;
    // A script of up to kKeptCommands commands is run from what this check made of it; a longer one is
    // read again from its text as it runs, never held whole.
    constexpr size_t kKeptCommands = 65536;
    std::vector<sim::ScriptCommand> commands;
    bool keptWhole = true;
    if (!sim::checkScript(text, error, [&](const sim::ScriptCommand& c) {
            if (keptWhole && commands.size() < kKeptCommands) {
                commands.push_back(c);
            } else if (keptWhole) {
                keptWhole = false;
                // Swapping with an empty vector gives the memory back, where clear() would keep
                // the capacity. This happens at command 65537; a script of exactly 65536 commands
                // is still kept whole.
                std::vector<sim::ScriptCommand>().swap(commands);
            }
            // Returning true carries on to the next command, so one bad screenshot path does not
            // hide a later script error.
            if (c.kind != sim::ScriptCommand::Kind::Screenshot) return true;
            if (!firstScreenshot) firstScreenshot = c.line;
            if (shotStatus == 0) {
                std::string why;
                const auto st = files.claim("screenshot", c.text, why);
                if (st != host::RunFiles::Status::Ok) {
                    shotStatus = st == host::RunFiles::Status::Refused ? 2 : 1;
                    shotError = "line " + std::to_string(c.line) + ": " + why;
                }
            }
            return true;
        }))
        return fail(2, "script " + scriptName + ": " + error);
    if (firstScreenshot &&
        !sim::screenshotsAvailable())  // loads the drawing module, before any image is read
        return fail(2, "script " + scriptName + ": line " + std::to_string(firstScreenshot) +
                           ": screenshots need the rendering backend, which this build lacks");
    if (shotStatus) return fail(shotStatus, "script " + scriptName + ": " + shotError);
    // Must be set before the simulator is built, as the options are handed to its constructor. A
    // script without screenshots runs with particles off.
    cl.options.particles = firstScreenshot != 0;

    // The configuration is checked before the trace file is touched.
    std::unique_ptr<sim::Simulator> simulator;
    try {
        simulator = std::make_unique<sim::Simulator>(cl.options);
    } catch (const std::exception& e) {
        return fail(1, e.what());
    }

    host::OutputFile traceFile;
    if (int status = openOutput(files, traceFile, "the trace", cl.trace, error)) return fail(status, error);
    std::ostream* trace = &traceFile.stream();
    // The simulator has already collected records while it was being built. They are written here,
    // before the stream is attached, so they come first in the file.
    for (auto& line : simulator->traceLines()) *trace << line << '\n';
    trace->flush();
    if (traceFile.failed()) return fail(1, traceFile.failure());  // before the first frame
    simulator->setKeepTrace(false);
    simulator->setTraceStream(trace);

    int status = 0;
    try {
        // run() takes a list, so a single-element vector is reused for each command. Going one at
        // a time lets the long-script path below share the same code.
        std::vector<sim::ScriptCommand> one(1);
        const auto runOne = [&](const sim::ScriptCommand& c) {
            one[0] = c;
            status = simulator->run(one, error);
            // False stops the script. A game that ended itself stops it with status 0, so commands
            // left over are not an error.
            return status == 0 && !simulator->ended();
        };
        if (keptWhole) {
            for (const sim::ScriptCommand& c : commands)
                if (!runOne(c)) break;
        } else {
            std::string checked;  // the text was checked above: nothing new is found
            // Second pass over a long script: each command is run as it is parsed, so memory does
            // not grow with the number of commands.
            sim::checkScript(text, checked, runOne);
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        status = 1;
        error = e.what();
    }
    // The simulator was declared before traceFile and so is destroyed after it. Detaching here
    // keeps it from holding a pointer to a stream that is gone.
    simulator->setTraceStream(nullptr);
    // An incomplete trace is reported ahead of a script failure, so the status is then 1 even if
    // the script itself ended with another one.
    if (!traceFile.close()) return fail(1, traceFile.failure());
    if (status != 0) return fail(status, "script " + scriptName + ": " + error);
    return 0;
}

}  // namespace
