// The host layer: what every way of running the game shares (the simulator, the desktop player, the
// browser build). Include this header; it brings the parts below.
//
// How a host uses it
// ------------------
// 1. Read the configuration with loadConfig() (the built-in one for an empty path) and, for a script,
//    readScriptFile() and parseScript(): the whole script is checked before anything runs.
// 2. Make one Session, give it a TraceSink for the records (traceLine() formats the trace's JSON line)
//    and, if the host can take pictures, a screenshot writer. Session::launch() resets the engine and the
//    services as a fresh process and starts the game on its home screen, frame 0.
// 3. The platform's loop calls the host's frame function; it never blocks and never loops waiting.
//    Each call runs the frames owed by the clock, each one Session::frame() of exactly kFrameSeconds
//    (1/60 s of game and ad time), whatever the display's rate; a headless host simply calls it as fast as
//    it likes. With a script, ScriptPlayer::playFrame() applies the commands due and runs one frame;
//    taps, drags and waits are expanded as they play.
// 4. Input from a person goes through Session::userDown/userMove/userUp (design points; the interstitial
//    takes the press that closes it), key(), background() and foreground(). ViewMapping turns window or
//    canvas points into design points for a letterboxed or stretched picture on any display density, and
//    gives the rectangle to draw the picture into.
// 5. Drawing is the host's own: Director::buildDrawList() gives the picture of the current frame.
#pragma once

#include "host/script.h"
#include "host/script_player.h"
#include "host/session.h"
#include "host/view_mapping.h"
