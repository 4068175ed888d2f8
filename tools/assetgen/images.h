// The painters of the placeholder images, looked up by file name (exact, or a numbered item family).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Draws one image. `item` is the two-digit number of a family member ("dressup_bag_07.png" gives 7),
// 0 for a file drawn by its exact name.
using Painter = std::function<void(Canvas&, int item)>;

class PainterTable {
public:
    void exact(const std::string& file, Painter p) { exact_[file] = std::move(p); }
    // Files named prefix + two digits + ".png".
    void family(const std::string& prefix, Painter p) { families_[prefix] = std::move(p); }
    // The painter for a file, or null when the file has none of its own.
    const Painter* find(const std::string& file, int& item) const;

private:
    std::map<std::string, Painter> exact_;
    std::map<std::string, Painter> families_;
};

// The whole table; each topic registers its own painters.
const PainterTable& painters();
void addScreenPainters(PainterTable& t);  // backgrounds, home, stage selection, chrome, particle textures
void addSpaPainters(PainterTable& t);
void addMakeupPainters(PainterTable& t);
void addDressupPainters(PainterTable& t);

// A labelled box for a manifest line without a painter of its own, so a new line still yields a file.
void paintGenericBox(Canvas& c, const std::string& file, const std::string& what);

// Writes the item number on an item image in a small badge at (x, y) of the current coordinates.
void itemBadge(Canvas& c, double x, double y, int item, double size);

}  // namespace assetgen
