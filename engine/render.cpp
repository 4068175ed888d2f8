// Turning the scene graph into a draw list: one textured quad per visible sprite, particles per effect.
#include "engine/draw_list.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"

namespace engine {

namespace {

DrawVertex vertex(const Affine& world, float x, float y, float u, float v, uint8_t a) {
    Vec2 p = world.apply({x, y});
    DrawVertex out;
    out.x = p.x;
    out.y = p.y;
    out.u = u;
    out.v = v;
    out.a = a;
    return out;
}

void appendSprite(const Sprite& sprite, const Affine& world, float alpha, DrawList& out) {
    const Texture* texture = sprite.texture();
    if (!texture) return;  // an empty sprite draws nothing
    Size size = sprite.contentSize();
    if (size.width <= 0 || size.height <= 0) return;
    auto a = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
    DrawQuad q;
    q.texture = texture;
    q.node = &sprite;
    // The node's space holds its content rectangle from (0, 0); image row 0 is its top edge.
    q.v[0] = vertex(world, 0, 0, 0, 1, a);
    q.v[1] = vertex(world, size.width, 0, 1, 1, a);
    q.v[2] = vertex(world, 0, size.height, 0, 0, a);
    q.v[3] = vertex(world, size.width, size.height, 1, 0, a);
    out.quads.push_back(q);
}

// Whether a node and its subtree would add nothing, judged before its transform is worked out: a
// long session leaves many finished effects behind, and each would otherwise cost a sine and a cosine.
bool drawsNothing(const Node& node) {
    if (!node.isVisible() || node.opacity() == 0) return true;
    if (node.type() == NodeType::Particle && node.children().empty())
        return static_cast<const ParticleSystem&>(node).particles().empty();
    return false;
}

// The node's own quads, without its children's.
void appendOwnQuads(const Node& node, const Affine& world, float alpha, DrawList& out) {
    switch (node.type()) {
        case NodeType::Sprite:
        case NodeType::MenuItem:
            appendSprite(static_cast<const Sprite&>(node), world, alpha, out);
            break;
        case NodeType::Particle:
            appendParticleQuads(static_cast<const ParticleSystem&>(node), world, alpha, out);
            break;
        default:
            break;
    }
}

// Opacity cascades: a node is drawn at its own opacity times every ancestor's, so fading a menu or a
// panel fades everything on it. A hidden or fully transparent node hides its whole subtree. Children
// below z 0 are drawn before (under) the node.
void appendNode(const Node& node, const Affine& world, float alpha, DrawList& out) {
    if (!node.isVisible()) return;
    alpha *= static_cast<float>(node.opacity()) / 255.0f;
    if (alpha <= 0.0f) return;
    visitInDrawOrder(
        node, [&] { appendOwnQuads(node, world, alpha, out); },
        [&](const Node& child) {
            if (!drawsNothing(child)) appendNode(child, world * child.nodeToParentTransform(), alpha, out);
        });
}

}  // namespace

bool sameQuads(const DrawList& a, const DrawList& b) {
    if (a.viewWidth != b.viewWidth || a.viewHeight != b.viewHeight ||
        a.textureGeneration != b.textureGeneration || a.quads.size() != b.quads.size())
        return false;
    for (size_t i = 0; i < a.quads.size(); ++i) {
        const DrawQuad &p = a.quads[i], &q = b.quads[i];
        if (p.texture != q.texture || p.blend != q.blend || p.node != q.node) return false;
        for (int k = 0; k < 4; ++k) {
            const DrawVertex &u = p.v[k], &v = q.v[k];
            if (u.x != v.x || u.y != v.y || u.u != v.u || u.v != v.v || u.r != v.r || u.g != v.g ||
                u.b != v.b || u.a != v.a)
                return false;
        }
    }
    return true;
}

void appendSceneQuads(const Node& root, DrawList& out, float alpha) {
    appendNode(root, root.nodeToWorldTransform(), alpha, out);
}

}  // namespace engine
