// The headless backend: images are checked and measured without being decoded; nothing is drawn or played.
// It uses no image, display or sound library, so a headless run loads none of them.
#include "engine/backends/headless/headless_backend.h"

#include <cstring>

#include "engine/asset_file.h"
#include "engine/director.h"
#include "engine/image_check.h"
#include "engine/log.h"
#include "engine/sound_size.h"

namespace engine {

void SilentAudio::check(const std::string& path, uintmax_t limit) {
    if (!checked_.insert(path).second) return;
    std::string why;
    if (limit == kMaxEffectFileBytes) {
        // An effect is decoded whole by a player: what it decodes to is checked as the player does.
        std::vector<uint8_t> bytes;
        if (readRegularFile(path, limit, bytes, why) && checkSoundBytes(bytes, false, why) &&
            (why = effectSizeProblem(bytes, MixFormat{})).empty())
            return;
    } else if (checkSoundFile(path, limit, false, why)) {
        return;
    }
    std::string name = path;
    const std::string& root = Director::get().assetRoot();
    if (!root.empty() && name.rfind(root + "/", 0) == 0) name = name.substr(root.size() + 1);
    logEngineError("cannot load sound \"" + name + "\": " + why);
}

bool HeadlessBackend::decodeImageMemory(const std::vector<uint8_t>& bytes, int& width, int& height,
                                        std::vector<uint8_t>& rgba) {
    int w = 0, h = 0;
    ImageFormat format;
    std::string why;
    if (!checkImageBytes(bytes, true, format, w, h, why)) return false;  // before a pixel is decoded
    if (decoder_) return decoder_(bytes, width, height, rgba) && width == w && height == h;
    width = w;
    height = h;
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    return true;
}

}  // namespace engine
