// The dump record's fields: the running screen, the sound switch, the registry, state, timers and nodes.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "host/json_line.h"

namespace host {

// "sprite", "particle", "menu", "menuItem" or "node".
const char* nodeTypeName(engine::NodeType type);

// The node's bounding box in the layer's space, from its transform to that space as forEachNodeUnder hands
// it over: the content rectangle through every transform from the node up to (not including) the layer;
// for a child of the layer exactly its boundingBox(), as hit tests see it.
engine::Rect boxInLayer(const engine::Node& node, const engine::Affine& toLayer, const engine::Node& layer);

// Visits every node under the layer, depth first in drawing order (a parent before its children), with
// the node's transform to the layer's space and its parent's index in the visiting order (-1 for the layer).
void forEachNodeUnder(const engine::Node& layer,
                      const std::function<void(const engine::Node& node, const engine::Affine& toLayer,
                                               int index, int parentIndex)>& visit);

// Appends the fields after `kind` of a dump record to an open object.
void writeDumpFields(JsonLine& j);

}  // namespace host
