// Sprites and the texture cache behind them.
#include "engine/sprite.h"

#include "engine/asset_file.h"
#include "engine/director.h"
#include "engine/image_size.h"
#include "engine/log.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_unique<Sprite>();
    s->setTexture(file);
    return s;
}

std::unique_ptr<Sprite> Sprite::create() { return std::make_unique<Sprite>(); }

// The cache answers a bad file with a placeholder, never null, so the size can be read unchecked;
// such a sprite becomes kPlaceholderSize a side.
void Sprite::setTexture(const std::string& file) {
    const Texture* t = Director::get().textureCache().get(file);
    texture_ = t;
    file_ = file;
    setContentSize(Size(float(t->width), float(t->height)));
}

// The texture is borrowed, not owned: it has to outlive its use here. Null empties the sprite
// again, clearing the name and the size.
void Sprite::setTexture(const Texture* t) {
    texture_ = t;
    file_ = t ? t->file : std::string();
    setContentSize(t ? Size(float(t->width), float(t->height)) : Size());
}

// Failures are stored like successes: the placeholder is kept under the requested name, so a later
// call finds it in the map and neither touches the disk nor logs again.
const Texture* TextureCache::get(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    auto t = std::make_unique<Texture>();
    t->file = file;
    const std::string problem = assetNameProblem(file);
    if (problem.empty()) t->path = Director::get().assetPath(file);
    if (!problem.empty()) {
        logEngineError("refused image \"" + file + "\": " + problem);
        t->placeholder = true;
        t->width = t->height = kPlaceholderSize;
    } else if (std::string why;
               !imageFileSize(t->path, t->width, t->height, &why) || t->width <= 0 || t->height <= 0) {
        logEngineError("cannot load image \"" + file + "\": " + (why.empty() ? "not a usable image" : why));
        t->placeholder = true;
        t->width = t->height = kPlaceholderSize;
    }
    return keep(file, std::move(t));
}

const Texture* TextureCache::addPixels(const std::string& key, int width, int height,
                                       std::vector<uint8_t> rgba) {
    // Sprites and effects may already point at a texture of this key: keep it.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    auto t = std::make_unique<Texture>();
    t->file = key;
    t->width = width;
    t->height = height;
    t->rgba = std::move(rgba);
    return keep(key, std::move(t));
}

// Both callers look the key up first, since overwriting an entry would destroy a texture that
// sprites still point at. Ids start at 1, leaving 0 for a texture never kept.
const Texture* TextureCache::keep(const std::string& key, std::unique_ptr<Texture> t) {
    static uint64_t lastId = 0;
    t->id = ++lastId;
    const Texture* raw = t.get();
    textures_[key] = std::move(t);
    return raw;
}

// Destroys the textures, so pointers handed out earlier dangle afterwards. The id counter is not
// reset, and the raised generation lets holders notice.
void TextureCache::clear() {
    textures_.clear();
    ++generation_;
}

}  // namespace engine
