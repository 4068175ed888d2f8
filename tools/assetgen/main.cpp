// belladora-assetgen: writes the placeholder asset pack (images, particle effects, sounds) from the manifest.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/images.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/particles.h"
#include "tools/assetgen/sounds.h"

namespace fs = std::filesystem;
using namespace assetgen;

// fontconfig keeps its pattern caches until the process ends; the sanitizer build must not count them as
// our leaks, or generating the pack would fail there.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void usage() {
    // Goes to stderr even for --help. It only prints; main picks the exit code, 0 for a request
    // for help and 2 for wrong arguments.
    std::fprintf(stderr,
                 "usage: belladora-assetgen [--manifest FILE] OUT_DIR\n"
                 "Writes every file of the manifest into OUT_DIR (default manifest: %s).\n",
                 BELLADORA_SOURCE_DIR "/assets/manifest");
}

// Returns false if the file cannot be opened, written or renamed, and leaves the message to the
// caller.
bool writeFile(const fs::path& path, const std::string& bytes) {
    // Written next to the target and renamed, so an interrupted run never leaves half a file behind.
    fs::path tmp = path;
    // Appends to the name without a separator, so soap.png becomes soap.png.part in the same
    // directory, and the rename never has to cross file systems.
    tmp += ".part";
    {
        // The stream lives in its own block so that it is flushed and closed before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    // With an error code the rename reports failure through `ec` instead of throwing.
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

std::string makeImage(const ManifestEntry& e) {
    Canvas canvas(e.width, e.height);
    int item = 0;
    // The lookup also fills in `item`, which is handed to the painter so that one function can
    // serve several files.
    if (const Painter* p = painters().find(e.file, item))
        (*p)(canvas, item);
    else
        paintGenericBox(canvas, e.file, e.what);
    return canvas.png();
}

std::string makeFile(const ManifestEntry& e) {
    // Returns the bytes instead of writing them, which lets the workers in main run it side by
    // side while the writing stays on one thread.
    switch (e.kind) {
        case AssetKind::Image:
            return makeImage(e);
        case AssetKind::Particle:
            return particlePlist(e.file);
        case AssetKind::Sound:
            return encodeMp3(synthesise(e.file), soundBitRate(e.file));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifestPath = BELLADORA_SOURCE_DIR "/assets/manifest";
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // As the last argument, --manifest has no value to take and falls through to the unknown
        // option branch.
        if (a == "--manifest" && i + 1 < argc) {
            manifestPath = argv[++i];
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "belladora-assetgen: unknown option %s\n", a.c_str());
            usage();
            return 2;
        } else if (outDir.empty()) {
            outDir = a;
        } else {
            usage();
            return 2;
        }
    }
    // Catches a missing directory and also an empty argument, which the loop stores without
    // effect.
    if (outDir.empty()) {
        usage();
        return 2;
    }

    auto start = std::chrono::steady_clock::now();
    std::vector<ManifestEntry> entries;
    std::string error;
    if (!loadManifest(manifestPath, entries, error)) {
        std::fprintf(stderr, "belladora-assetgen: %s\n", error.c_str());
        return 1;
    }
    // An effect whose texture the pack would not hold is a manifest mistake: stop before writing anything.
    for (const ManifestEntry& e : entries) {
        // Only particle entries name a texture; each is compared with every image entry, wherever
        // that stands in the manifest.
        if (e.kind != AssetKind::Particle) continue;
        std::string texture = particleTexture(e.file);
        bool listed = false;
        for (const ManifestEntry& other : entries)
            listed |= other.kind == AssetKind::Image && other.file == texture;
        if (!listed) {
            std::fprintf(stderr,
                         "belladora-assetgen: %s (manifest line %d) uses the texture %s, which the manifest "
                         "does not list as an image\n",
                         e.file.c_str(), e.line, texture.c_str());
            return 1;
        }
    }
    std::error_code ec;
    // A directory that already exists is not an error here, so the pack can be written again in
    // place.
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "belladora-assetgen: cannot create %s: %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    size_t totalFiles = 0;
    uintmax_t totalBytes = 0;
    // One kind is made and written completely before the next begins, so a failure among the
    // sounds leaves the images and effects on disk.
    for (AssetKind kind : {AssetKind::Image, AssetKind::Particle, AssetKind::Sound}) {
        auto kindStart = std::chrono::steady_clock::now();
        // Points into `entries`, which must not grow or shrink from here on.
        std::vector<const ManifestEntry*> todo;
        for (const ManifestEntry& e : entries)
            if (e.kind == kind) todo.push_back(&e);
        // Files are made on several threads (each from its own fixed recipe, so the bytes do not depend on
        // the order) and written in manifest order.
        std::vector<std::string> data(todo.size()), errors(todo.size());
        // Hands out the work: each increment gives a thread an index no other thread gets, so
        // data[i] and errors[i] need no lock. With five files, indices 0 to 4 are worked on and
        // any thread that draws 5 or more stops.
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i; (i = next++) < todo.size();) {
                // An exception that left a pool thread would end the whole process, so its text is
                // kept and reported after the join.
                try {
                    data[i] = makeFile(*todo[i]);
                } catch (const std::exception& ex) {
                    errors[i] = ex.what();
                }
            }
        };
        // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1
        // and caps large machines at 8.
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<std::thread> pool;
        // Starts at 1 because the main thread works too: for 4 threads the pool holds 3.
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        // No result may be read before every worker has finished.
        for (auto& t : pool) t.join();
        uintmax_t bytes = 0;
        // Stops at the first failure in manifest order; files listed before it in this kind are
        // already written.
        for (size_t i = 0; i < todo.size(); ++i) {
            const ManifestEntry& e = *todo[i];
            if (!errors[i].empty()) {
                std::fprintf(stderr, "belladora-assetgen: %s (manifest line %d): %s\n", e.file.c_str(),
                             e.line, errors[i].c_str());
                return 1;
            }
            if (!writeFile(fs::path(outDir) / e.file, data[i])) {
                std::fprintf(stderr, "belladora-assetgen: cannot write %s\n",
                             (fs::path(outDir) / e.file).c_str());
                return 1;
            }
            bytes += data[i].size();
        }
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - kindStart).count();
        std::printf("%-9s %4zu files %10ju bytes %6.2f s\n", kindName(kind), todo.size(), bytes, secs);
        totalFiles += todo.size();
        totalBytes += bytes;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("total     %4zu files %10ju bytes %6.2f s -> %s\n", totalFiles, totalBytes, secs,
                outDir.c_str());
    // Frees cairo's own caches so that leak checkers do not count them. It must follow the last
    // use of cairo, which holds here because each canvas ends with its makeImage call and the
    // workers have been joined.
    cairo_debug_reset_static_data();
    return 0;
}
