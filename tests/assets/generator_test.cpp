// belladora-assetgen run as the build runs it: the same bytes every time, progress lines, and clear errors.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

#include "assets_support.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    // The process id keeps test processes that run side by side apart. Within one process, two
    // objects alive at the same time need different names, because the constructor empties the
    // folder it is given.
    explicit TempDir(const std::string& name) {
        path_ = fs::temp_directory_path() / ("belladora-assets-" + name + "-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; a path that does not
        // exist is no error here.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code does not report a failed removal by throwing, which from
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Makes one shell word of s. Inside single quotes only the quote itself is special, so it is
// written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A status of -1 means that the command could not be started or did not exit normally, so it never
// passes for success.
struct GeneratorRun {
    int status = -1;
    std::string output;
};

// args goes to the shell as it is, so callers must pass each path through quoted. Error output is
// merged into the same stream, which lets the tests search one string for both progress and
// complaints.
GeneratorRun runGenerator(const std::string& args) {
    GeneratorRun r;
    FILE* p = ::popen((quoted(kGenerator) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code, so it has to be
    // unpacked; a child ended by a signal gives -1.
    int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Reads the files directly inside dir, without descending. The map puts them in name order,
// whatever order the file system lists them in.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = readFile(e.path());
    return files;
}

TEST(Generator, TwoRunsWriteTheSameBytes) {
    ASSERT_TRUE(fs::exists(kGenerator)) << kGenerator;
    // Both folders are alive at once, so their names must differ, or b would empty a's folder.
    TempDir a("a"), b("b");
    GeneratorRun first = runGenerator(quoted(a.path().string()));
    GeneratorRun second = runGenerator(quoted(b.path().string()));
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    auto filesA = folderContents(a.path()), filesB = folderContents(b.path());
    // Each manifest line must yield exactly one file, with nothing extra written beside them.
    EXPECT_EQ(filesA.size(), readManifest().size());
    ASSERT_EQ(filesA.size(), filesB.size());
    for (auto& [name, bytes] : filesA) {
        auto it = filesB.find(name);
        ASSERT_NE(it, filesB.end()) << name;
        // Comparing inside EXPECT_TRUE keeps the bytes of a whole image or sound out of the
        // failure message.
        EXPECT_TRUE(bytes == it->second) << name << " differs between two runs";
    }
    // ...and the pack the build made is the same again.
    for (auto& [name, bytes] : filesA)
        EXPECT_TRUE(bytes == readFile(fs::path(kPackDir) / name)) << name << " differs from the built pack";
    // One progress line per kind, then the totals.
    for (const char* word : {"image", "particle", "sound", "total"})
        EXPECT_NE(first.output.find(word), std::string::npos) << first.output;
}

TEST(Generator, DrawsAnyManifestLineEvenWithoutADrawingOfItsOwn) {
    TempDir dir("own");
    fs::path manifest = dir.path() / "manifest";
    {
        // The enclosing block closes the stream, and so flushes the text to disk, before the
        // generator reads it.
        std::ofstream m(manifest);
        // The particle line needs particle_star.png listed too; the last case of the bad manifest
        // test expects a refusal without it.
        m << "# a manifest of our own\n"
          << "new button.png\timage\t33\t21\ta button nobody drew yet\n"
          << "new effect.plist\tparticle\t-\t-\tsomething\n"
          << "particle_star.png\timage\t32\t32\tits texture\n"
          << "new sound.mp3\tsound\t-\t-\tsomething\n";
    }
    // The output goes into a subfolder that does not exist yet, so the generator has to create it,
    // and the manifest beside it is not counted among the four files.
    fs::path out = dir.path() / "out";
    GeneratorRun r = runGenerator("--manifest " + quoted(manifest.string()) + " " + quoted(out.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(folderContents(out).size(), 4u);
    SDL_Surface* s = IMG_Load((out / "new button.png").string().c_str());
    ASSERT_NE(s, nullptr);
    // Width and height differ, 33 and 21, so a generator that swapped them would fail.
    EXPECT_EQ(s->w, 33);
    EXPECT_EQ(s->h, 21);
    SDL_FreeSurface(s);
    EXPECT_NE(readFile(out / "new effect.plist").find("<key>textureFileName</key>"), std::string::npos);
    EXPECT_GT(fs::file_size(out / "new sound.mp3"), 100u);
}

TEST(Generator, RefusesABadManifestNamingTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    for (Case c :
         {Case{"a.png\timage\t10\n", "line 1"}, Case{"# c\na.png\timage\t0\t10\tx\n", "line 2"},
          Case{"a.png\tpicture\t1\t1\tx\n", "unknown kind"},
          Case{"a.png\timage\t1\t1\tx\na.png\timage\t1\t1\tx\n", "twice"},
          Case{"../a.png\timage\t1\t1\tx\n", "bad file name"},
          Case{"a.mp3\tsound\t1\t1\tx\n", "not an image"},
          Case{"a.png\timage\t1\t1\tx\nBack_Stars.plist\tparticle\t-\t-\tx\n", "particle_star.png"}}) {
        // Made anew in every pass, so no output of the previous case can be mistaken for this
        // one's.
        TempDir dir("bad");
        {
            std::ofstream m(dir.path() / "manifest");
            m << c.text;
        }
        GeneratorRun r = runGenerator("--manifest " + quoted((dir.path() / "manifest").string()) + " " +
                                      quoted((dir.path() / "out").string()));
        EXPECT_NE(r.status, 0) << c.text;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        // In the "twice" case and the particle case the first line for a.png is good by itself, so
        // this holds only if the whole manifest is checked before anything is written.
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "a.png"));
    }
    GeneratorRun none = runGenerator("");
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.output.find("usage"), std::string::npos);
}

}  // namespace
}  // namespace assets_test
