// The dump record: what the player would see of the running screen, and the state behind it.
#include "host/dump.h"

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "game/common/look_registry.h"

namespace host {

// Writes a snapshot of the running scene into a JsonLine whose object the caller has already
// opened. writeDumpFields asks the Director for the scene and its layer, then has forEachNodeUnder
// walk the layer's tree. The recursion in visitChildren composes each transform from the parent's
// and numbers the nodes as it meets them. For each node a callback appends one object, with its
// type name from here and its box from boxInLayer.
const char* nodeTypeName(engine::NodeType type) {
    switch (type) {
        case engine::NodeType::Sprite:
            return "sprite";
        case engine::NodeType::Particle:
            return "particle";
        case engine::NodeType::Menu:
            return "menu";
        case engine::NodeType::MenuItem:
            return "menuItem";
        // Leaves the switch for the shared return, which also catches any value without a case;
        // with no default label, compilers can warn when an enumerator is missing.
        case engine::NodeType::Node:
            break;
    }
    return "node";
}

namespace {

engine::Rect contentBox(const engine::Node& node, const engine::Affine& toLayer) {
    const engine::Size s = node.contentSize();
    return engine::transformRect(engine::Rect(0, 0, s.width, s.height), toLayer);
}

// `counter` is one variable shared by the whole recursion, so numbers run on across subtrees. With
// children A and B under the layer and A1 under A, the calls get A 0 (parent -1), A1 1 (parent 0),
// B 2 (parent -1).
void visitChildren(const engine::Node& parent, const engine::Affine& parentToLayer, int parentIndex,
                   int& counter,
                   const std::function<void(const engine::Node&, const engine::Affine&, int, int)>& visit) {
    for (auto& child : parent.children()) {
        const engine::Affine toLayer = parentToLayer * child->nodeToParentTransform();
        // Kept in a local because the recursion moves the counter on, while all the children need
        // this node's own number.
        const int index = counter++;
        visit(*child, toLayer, index, parentIndex);
        visitChildren(*child, toLayer, index, counter, visit);
    }
}

}  // namespace

// A direct child's parent space is the layer's, so its boundingBox() serves and `toLayer` goes
// unused; a deeper node needs the composed transform.
engine::Rect boxInLayer(const engine::Node& node, const engine::Affine& toLayer, const engine::Node& layer) {
    return node.parent() == &layer ? node.boundingBox() : contentBox(node, toLayer);
}

void forEachNodeUnder(
    const engine::Node& layer,
    const std::function<void(const engine::Node&, const engine::Affine&, int, int)>& visit) {
    int counter = 0;
    // Starting below the layer leaves out its own transform and gives it no index.
    visitChildren(layer, engine::Affine{}, -1, counter, visit);
}

void writeDumpFields(JsonLine& j) {
    engine::Director& d = engine::Director::get();
    engine::Scene* scene = d.runningScene();
    // With no scene or no layer the keys are still written: state comes out as {}, timers and
    // nodes as [].
    engine::Layer* layer = scene ? scene->layer() : nullptr;

    j.field("screen", scene ? scene->screenClass() : std::string());
    j.field("transition", d.isTransitioning());
    j.field("music", int64_t(MUSIC));

    j.key("registry").beginObject();
    for (auto& e : game::lookRegistry()) j.field(e.name, int64_t(*e.value));
    j.endObject();

    j.key("state").beginObject();
    // Each entry holds a variant; the generic lambda picks the field() overload for the type it
    // holds, so a bool stays a bool in the JSON.
    if (layer)
        for (auto& entry : layer->describeState())
            std::visit([&](auto x) { j.field(entry.first, x); }, entry.second);
    j.endObject();

    j.key("timers").beginArray();
    if (layer)
        for (auto& name : layer->scheduledNames()) j.value(name);
    j.endArray();

    j.key("nodes").beginArray();
    if (layer) {
        // The index goes unnamed because it equals the object's position in this array. Skipping a
        // node here would break that, and with it every later parentIndex.
        forEachNodeUnder(*layer,
                         [&](const engine::Node& n, const engine::Affine& toLayer, int, int parentIndex) {
                             const engine::NodeType type = n.type();
                             j.beginObject();
                             j.field("name", n.name());
                             j.field("type", nodeTypeName(type));
                             // The static_casts check nothing at run time: type() must match the
                             // real class, and menu items must be sprites too.
                             if (type == engine::NodeType::Sprite || type == engine::NodeType::MenuItem)
                                 j.field("image", static_cast<const engine::Sprite&>(n).imageFile());
                             if (type == engine::NodeType::Particle)
                                 j.field("file", static_cast<const engine::ParticleSystem&>(n).file());
                             j.field("tag", int64_t(n.tag()));
                             // Empty for a direct child of the layer, the same nodes whose
                             // parentIndex is -1.
                             j.field("parent", n.parent() == layer ? std::string() : n.parent()->name());
                             j.field("parentIndex", int64_t(parentIndex));
                             j.field("x", double(n.position().x));
                             j.field("y", double(n.position().y));
                             j.field("scaleX", double(n.scaleX()));
                             j.field("scaleY", double(n.scaleY()));
                             j.field("rotation", double(n.rotation()));
                             j.field("opacity", int64_t(n.opacity()));
                             j.field("visible", n.isVisible());
                             j.field("z", int64_t(n.localZOrder()));
                             if (type == engine::NodeType::MenuItem)
                                 j.field("enabled", static_cast<const engine::MenuItemImage&>(n).isEnabled());
                             // Unlike x and y above, which are relative to the parent, the box is
                             // in the layer's space, written as x, y, width, height.
                             const engine::Rect box = boxInLayer(n, toLayer, *layer);
                             j.key("box").beginArray();
                             j.value(double(box.origin.x)).value(double(box.origin.y));
                             j.value(double(box.size.width)).value(double(box.size.height));
                             j.endArray();
                             j.field("actions", int64_t(n.numberOfRunningActions()));
                             j.endObject();
                         });
    }
    j.endArray();
}

}  // namespace host
