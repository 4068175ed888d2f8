// Sprites: a node showing one image at its content size.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

enum class BlendMode { Alpha, Additive, Premultiplied };

class Sprite : public Node {
public:
    // A sprite of the image file; a missing file gives the placeholder (logged once).
    static std::unique_ptr<Sprite> create(const std::string& file);
    // An empty sprite: no image, size 0, draws nothing.
    static std::unique_ptr<Sprite> create();

    NodeType type() const override { return NodeType::Sprite; }

    // Replaces the image; the content size becomes the new image's size.
    void setTexture(const std::string& file);
    void setTexture(const Texture* t);
    const Texture* texture() const { return texture_; }
    // The image file shown now, "" for an empty sprite.
    const std::string& imageFile() const { return file_; }

private:
    const Texture* texture_ = nullptr;
    std::string file_;
};

}  // namespace engine
