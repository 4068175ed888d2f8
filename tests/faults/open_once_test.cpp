// Asset files opened once beneath the asset folder: where a name really leads, what the opened file is,
// and names that are FIFOs from the start or turn into one between two loads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/asset_file.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/director.h"
#include "engine/image_check.h"
#include "engine/image_size.h"
#include "faults_support.h"

namespace {

using namespace faults;

struct OpenRow {
    const char* name;
    std::function<void(const fs::path& pack, const fs::path& outside)> make;
    const char* asset;    // the name opened beneath the pack
    const char* beneath;  // why it is refused when the kernel opens beneath the folder ("" opens)
    const char* walk;     // why when the name is walked one component at a time
};

const char* const kLeadsOut = "a name leading out of the asset folder";
const char* const kLinkNotFollowed = "a link inside the asset folder, not followed";

const OpenRow kOpenRows[] = {
    {"PlainFile", [](const fs::path& p, const fs::path&) { writeFile(p / "a.png", "a"); }, "a.png", "", ""},
    {"FileInAFolder",
     [](const fs::path& p, const fs::path&) {
         fs::create_directories(p / "sub");
         writeFile(p / "sub" / "a.png", "a");
     },
     "sub/a.png", "", ""},
    {"LinkedFolderLeadingOut",
     [](const fs::path& p, const fs::path& out) { fs::create_directory_symlink(out, p / "up"); },
     "up/secret.png", kLeadsOut, kLinkNotFollowed},
    {"RelativeLinkLeadingOut",
     [](const fs::path& p, const fs::path&) { fs::create_symlink("../outside/secret.png", p / "x.png"); },
     "x.png", kLeadsOut, kLinkNotFollowed},
    {"LinkToADevice",
     [](const fs::path& p, const fs::path&) { fs::create_symlink("/dev/zero", p / "z.png"); }, "z.png",
     kLeadsOut, kLinkNotFollowed},
    {"LinkStayingInside",
     [](const fs::path& p, const fs::path&) {
         writeFile(p / "a.png", "a");
         fs::create_symlink("a.png", p / "alias.png");
     },
     "alias.png", "", kLinkNotFollowed},
    {"FifoFromTheStart",
     [](const fs::path& p, const fs::path&) { ASSERT_EQ(mkfifo((p / "f.png").c_str(), 0644), 0); }, "f.png",
     "not a regular file", "not a regular file"},
    {"Folder", [](const fs::path& p, const fs::path&) { fs::create_directories(p / "d.png"); }, "d.png",
     "a folder, not a file", "a folder, not a file"},
    {"Missing", [](const fs::path&, const fs::path&) {}, "none.png", "missing", "missing"},
    {"DotDot", [](const fs::path&, const fs::path&) {}, "../outside/secret.png",
     "a name leaving the asset folder", "a name leaving the asset folder"},
};

void PrintTo(const OpenRow& row, std::ostream* os) { *os << row.name; }

class OpenBeneath : public ::testing::TestWithParam<OpenRow> {
protected:
    void TearDown() override {
        engine::setAssetWalkOnly(false);
        engine::setAssetFolder(".");
    }
};

// Both ways of opening refuse what leaves the pack and what is no regular file, and never block; the
// walk, which cannot tell where a link leads, follows none.
TEST_P(OpenBeneath, RefusesByWhereTheNameLeadsAndWhatItOpens) {
    const OpenRow& row = GetParam();
    const fs::path dir = scratch("open");
    const fs::path pack = dir / "pack", outside = dir / "outside";
    fs::create_directories(pack);
    fs::create_directories(outside);
    writeFile(outside / "secret.png", "secret");
    row.make(pack, outside);
    engine::setAssetFolder(pack.string());
    for (bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walk" : "beneath");
        engine::setAssetWalkOnly(walk);
        engine::OpenFile file;
        std::string why;
        const bool opened = file.open(pack.string() + "/" + row.asset, why);
        const std::string expected = walk ? row.walk : row.beneath;
        EXPECT_EQ(opened, expected.empty()) << why;
        if (opened) {
            std::string text;
            EXPECT_TRUE(file.readAll(16, text, why));
            EXPECT_EQ(text, "a");
        } else {
            EXPECT_EQ(why, expected);
        }
    }
    // A path outside the folder (a script, a configuration) is opened as given, links and all.
    engine::OpenFile file;
    std::string why;
    EXPECT_TRUE(file.open((outside / "secret.png").string(), why)) << why;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenBeneath, ::testing::ValuesIn(kOpenRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder as a host may be given it, with a trailing "/" or as ".": the director's paths still open
// beneath it, by the name the game asked for.
TEST(OpenOnce, TheFolderAsGivenWithATrailingSlash) {
    const fs::path dir = scratch("slash");
    writeFile(dir / "a.png", "a");
    for (const std::string& root : {dir.string() + "/", dir.string() + "//", dir.string()}) {
        SCOPED_TRACE(root);
        engine::Director::get().setAssetRoot(root);
        engine::OpenFile file;
        std::string why;
        EXPECT_TRUE(file.open(engine::Director::get().assetPath("a.png"), why)) << why;
        EXPECT_FALSE(file.open(engine::Director::get().assetPath("/etc/passwd"), why));
        EXPECT_EQ(why, "an absolute name");
    }
    engine::Director::get().setAssetRoot(".");
    fs::remove_all(dir);
}

// A name that was a sound image at the first load and is a FIFO at the second: every reader answers at
// once that it is no regular file (opening it by name after a check would wait for a writer for ever),
// and the size remembered from the first load is not taken for the FIFO's.
TEST(OpenOnce, ANameTurnedIntoAFifoBetweenTwoLoadsIsRefusedWithoutBlocking) {
    const fs::path dir = scratch("swap");
    const fs::path pack = dir / "pack";
    fs::create_directories(pack);
    engine::setAssetFolder(pack.string());
    const std::string png = readFile(packDir() / "back.png");
    const std::string path = (pack / "back.png").string();
    writeFile(path, png);

    int w = 0, h = 0;
    std::string why;
    ASSERT_TRUE(engine::imageFileSize(path, w, h, &why)) << why;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::readImageFile(path, bytes, &why)) << why;
    SDL_Surface* decoded = engine::sdl::loadImageFile(path, &why);
    ASSERT_NE(decoded, nullptr) << why;
    EXPECT_EQ(decoded->w, w);
    SDL_FreeSurface(decoded);

    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    for (bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walk" : "beneath");
        engine::setAssetWalkOnly(walk);
        why.clear();
        EXPECT_FALSE(engine::imageFileSize(path, w, h, &why));
        EXPECT_EQ(why, "not a regular file");
        why.clear();
        EXPECT_FALSE(engine::readImageFile(path, bytes, &why));
        EXPECT_EQ(why, "not a regular file");
        why.clear();
        EXPECT_EQ(engine::sdl::loadImageFile(path, &why), nullptr);
        EXPECT_EQ(why, "not a regular file");
        EXPECT_FALSE(engine::checkSoundFile(path, engine::kMaxMusicFileBytes, true, why));
        EXPECT_EQ(why, "not a regular file");
    }
    // And back to an image: measured again, not answered from the FIFO's refusal.
    fs::remove(path);
    writeFile(path, png);
    EXPECT_TRUE(engine::imageFileSize(path, w, h, &why)) << why;
    engine::setAssetWalkOnly(false);
    engine::setAssetFolder(".");
    fs::remove_all(dir);
}

// The cause the system gave reaches the message: an unreadable file is "Permission denied", not "damaged".
// Run by an unprivileged child, as the superuser reads any file.
TEST(OpenOnce, AnUnreadableFileSaysPermissionDenied) {
    const fs::path dir = scratch("denied");
    fs::permissions(dir, fs::perms::all);
    const std::string path = (dir / "back.png").string();
    writeFile(path, readFile(packDir() / "back.png"));
    fs::permissions(path, fs::perms::none);
    int pipe_[2];
    ASSERT_EQ(pipe(pipe_), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        int w = 0, h = 0;
        std::string why;
        const bool ok = engine::imageFileSize(path, w, h, &why);
        if (ok) why = "opened";
        if (::write(pipe_[1], why.data(), why.size()) < 0) _exit(4);
        _exit(0);
    }
    ::close(pipe_[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    ::close(pipe_[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(said, "cannot open: Permission denied");
    fs::remove_all(dir);
}

}  // namespace
