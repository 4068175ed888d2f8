// Trace lines written in place: every text escaped as JSON wants it, the same line whichever way it is
// made, and the simulator's held-back text reaching the stream whole and in order.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/json_line.h"
#include "hosts/sim/simulator.h"

namespace {

std::string jsonOf(const std::string& text) {
    host::JsonLine j;
    j.value(text);
    return j.text();
}

TEST(TraceText, EscapesWhatJsonCannotHoldAndPassesTheRestThrough) {
    const struct {
        std::string text, json;
    } rows[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\assets", R"("C:\\assets")"},
        {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"caf\xc3\xa9 \x7f", "\"caf\xc3\xa9 \x7f\""},  // UTF-8 and DEL as they are
    };
    for (const auto& row : rows) EXPECT_EQ(jsonOf(row.text), row.json) << row.json;
    // One character to escape at every place of texts of every short length (texts are copied a word at
    // a time).
    for (size_t n = 1; n <= 24; ++n)
        for (size_t at = 0; at < n; ++at)
            for (char c : {'"', '\n', '\x05'}) {
                std::string text(n, 'a'), json = "\"" + std::string(n, 'a') + "\"";
                text[at] = c;
                json.replace(at + 1, 1, c == '"' ? "\\\"" : c == '\n' ? "\\n" : "\\u0005");
                ASSERT_EQ(jsonOf(text), json) << n << " " << at;
            }

    // Every character below 128 and some beyond, and a text longer than any storage a line starts with:
    // read back unchanged.
    std::string all;
    for (int c = 0; c < 128; ++c) all += char(c);
    all += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x92\x84";
    std::string lengthy;
    for (int i = 0; i < 400; ++i) lengthy += all;
    for (const std::string& text : {all, lengthy}) {
        host::JsonLine j;
        j.beginObject().field("text", text).endObject();
        EXPECT_EQ(nlohmann::json::parse(j.view())["text"].get<std::string>(), text);
    }
}

// Whatever bytes a name from a file holds, the line is valid UTF-8 JSON: a byte that is no UTF-8 becomes
// U+FFFD, each on its own; the C1 controls a terminal could obey are escaped; good UTF-8 stays.
TEST(TraceText, BytesThatAreNoUtf8AreReplacedSoEveryLineReadsBack) {
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        const char* name;
        std::string text, json;
    } rows[] = {
        {"a lone byte", "a\xffz", "\"a" + fffd + "z\""},
        {"a lone continuation", "\x80", "\"" + fffd + "\""},
        {"a cut sequence", "\xe2\x82", "\"" + fffd + fffd + "\""},
        {"a sequence cut by a plain byte", "\xe2\x82z", "\"" + fffd + fffd + "z\""},
        {"an overlong slash", "\xc0\xaf", "\"" + fffd + fffd + "\""},
        {"a surrogate", "\xed\xa0\x80", "\"" + fffd + fffd + fffd + "\""},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},
        {"the C1 control CSI",
         "\xc2\x9b"
         "2J",
         R"("\u009b2J")"},
        {"an escape sequence", "\x1b]2;pwned\x07", R"("\u001b]2;pwned\u0007")"},
        {"good UTF-8 of every length", "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x92\x84",
         "\"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x92\x84\""},
        {"the last code points", "\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf",
         "\"\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(jsonOf(row.text), row.json);
        // In a longer text too, at every offset (the plain path copies words of eight bytes).
        for (size_t pad = 0; pad < 9; ++pad) {
            host::JsonLine j;
            j.beginObject().field("name", std::string(pad, 'p') + row.text + "tail").endObject();
            const auto back = nlohmann::json::parse(j.view())["name"].get<std::string>();
            EXPECT_EQ(back.substr(0, pad), std::string(pad, 'p'));
            EXPECT_EQ(back.substr(back.size() - 4), "tail");
        }
    }
}

TEST(TraceText, OneWriterWritesTheLinesOfFreshOnes) {
    engine::Record input("input");
    input.add("type", "move").add("x", 230.66754f).add("y", 237.6923f);
    engine::Record ad("ad");
    ad.add("object", "interstitial#2").add("call", "initializeLastResult").add("status", 0);
    // Records their maker keeps and sends again: the writer keeps their text, and a copy that gains a
    // field is no longer the same record.
    engine::Record kept = ad, keptToo("ad");
    kept.keptAs = 1;
    keptToo.add("object", "banner#1").add("call", "load");
    keptToo.keptAs = 2;
    engine::Record grown = kept;
    grown.add("extra", 1);
    engine::Record event("appsflyer");
    event.add("call", "event")
        .add("name", "level \"1\"\n")
        .add("params", engine::StringMap{{"a", "1"}, {"b", ""}});
    engine::Record flags("adjust");
    flags.add("call", "config")
        .add("allowSuppressLogLevel", false)
        .add("level", int64_t(-7))
        .add("gain", 0.5);

    // Frames repeat, move on and go back: the frame's own fields must follow every time.
    const std::pair<const engine::Record*, uint64_t> writes[] = {
        {&input, 0}, {&ad, 0},      {&event, 407}, {&ad, 407},  {&flags, 408}, {&input, 3}, {&ad, 3000000},
        {&kept, 5},  {&keptToo, 5}, {&kept, 6},    {&grown, 6}, {&keptToo, 7}, {&kept, 7},
    };
    host::TraceWriter writer;
    for (const auto& [record, frame] : writes) {
        const std::string fresh = host::traceLine(*record, frame);
        // A kept text is appended whole, after the frame's own fields, once the writer has it.
        host::TraceBuffer appended;
        appended.append("before\n");
        const bool wasKept = writer.appendKept(*record, frame, appended);
        EXPECT_EQ(appended.view(), wasKept ? "before\n" + fresh + "\n" : "before\n");
        EXPECT_EQ(writer.line(*record, frame), fresh);
        const auto parsed = nlohmann::json::parse(fresh);
        EXPECT_EQ(parsed["f"], frame);
        EXPECT_EQ(parsed["kind"], record->kind);
    }
    host::TraceBuffer scratch;
    EXPECT_TRUE(writer.appendKept(kept, 9, scratch));
    EXPECT_FALSE(writer.appendKept(grown, 9, scratch));
    // A touch's line written from its parts is the line of its record, in any frame and after others.
    const struct {
        const char* type;
        float x, y;
        uint64_t frame;
    } touches[] = {{"down", 384, 300, 0},
                   {"move", 230.66754f, 237.6923f, 407},
                   {"move", -12.5f, 1e6f, 407},
                   {"up", 0.001f, 0, 3},
                   {"down", 767.999f, 1024, 3000000}};
    for (const auto& t : touches) {
        engine::Record r("input");
        r.add("type", t.type).add("x", double(t.x)).add("y", double(t.y));
        EXPECT_EQ(writer.touchLine(t.type, t.x, t.y, t.frame), host::traceLine(r, t.frame)) << t.type;
    }
    EXPECT_EQ(grown.keptAs, 0u);
    EXPECT_NE(writer.line(grown, 8).find(R"("extra":1)"), std::string_view::npos);
    EXPECT_EQ(host::traceLine(input, 407),
              R"({"f":407,"t":6.783333333333333,"kind":"input","type":"move","x":230.66754,"y":237.6923})");
    EXPECT_EQ(host::traceLine(event, 1),
              R"({"f":1,"t":0.016666666666666666,"kind":"appsflyer","call":"event","name":"level \"1\"\n",)"
              R"("params":{"a":"1","b":""}})");
}

// Every frame's opening carries its time as the general number form writes f / 60, whichever way the
// writer takes to it.
TEST(TraceText, EveryFramesTimeIsTheShortestFormOfItsSeconds) {
    host::JsonLine line;
    for (uint64_t f = 0; f < 700000; f += f < 2000 ? 1 : 7) {
        line.clear();
        host::TraceWriter::open(line, "dump", f);
        const std::string expected = "{\"f\":" + std::to_string(f) +
                                     ",\"t\":" + host::formatNumber(double(f) / 60) + ",\"kind\":\"dump\"";
        ASSERT_EQ(line.view(), expected) << f;
    }
    // A writer going from one frame to the next counts the number up in place, through every carry to
    // a further digit, and starts again from the number after a jump either way.
    host::TraceWriter writer;
    const engine::Record ad("ad");
    for (const auto& [from, to] : {std::pair<uint64_t, uint64_t>{0, 10010}, {999990, 1000010}, {95, 105}})
        for (uint64_t f = from; f < to; ++f) ASSERT_EQ(writer.line(ad, f), host::traceLine(ad, f)) << f;
    // A writer keeps the decimals of each frame of a second for each binade of whole seconds: every frame
    // from the first to past 2^14 seconds, with the plain form's end at 10000 s inside, and a writer that
    // starts in the middle of a binade.
    host::TraceWriter all, late;
    for (uint64_t f = 0; f < (uint64_t(1) << 14) * 60 + 200; ++f) {
        const std::string time = host::formatNumber(double(f) / 60);
        const std::string expected = "{\"f\":" + std::to_string(f) + ",\"t\":" + time + ",\"kind\":\"ad\"}";
        ASSERT_EQ(all.line(ad, f), expected) << f;
        if (f >= 3000 * 60 + 17) {
            ASSERT_EQ(late.line(ad, f), expected) << f;
        }
    }
}

// A long command writes far more than the simulator holds back; the stream still gets every line once, in
// order, as the lines kept in memory have them.
TEST(TraceText, ALongCommandReachesTheStreamWhole) {
    sim::Simulator s;
    std::ostringstream out;
    for (auto& line : s.traceLines()) out << line << '\n';
    s.setTraceStream(&out);
    std::vector<sim::ScriptCommand> script;
    std::string error;
    ASSERT_TRUE(sim::parseScript("tap 384 300\nwait 30\ndump\n", script, error)) << error;
    ASSERT_EQ(s.run(script, error), 0) << error;
    s.setTraceStream(nullptr);

    std::string kept;
    for (auto& line : s.traceLines()) kept += line + '\n';
    EXPECT_GT(kept.size(), size_t(256) << 10);
    EXPECT_EQ(out.str(), kept);
}

}  // namespace
