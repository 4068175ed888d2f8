// The painter table and the drawing shared by every topic.
#include "tools/assetgen/images.h"

#include <cctype>

namespace assetgen {

// Finds the drawing function for an image file name, and supplies the fallback box and the number
// badge. find tries the whole name first and leaves item at 0; otherwise it cuts the last two
// digits off the stem and looks up the rest, so dressup_bag_07.png becomes dressup_bag_ and 7.
// painters() builds the one table on first use, and the pointers find returns point into it.
const Painter* PainterTable::find(const std::string& file, int& item) const {
    item = 0;
    if (auto it = exact_.find(file); it != exact_.end()) return &it->second;
    // prefix + "NN.png": the longest matching prefix wins ("makeup_eyes_" must not catch thumbnails).
    const std::string suffix = ".png";
    // The extra 2 leaves a stem of at least two characters, so both digit tests below index inside
    // it.
    if (file.size() < suffix.size() + 2 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return nullptr;
    std::string stem = file.substr(0, file.size() - suffix.size());
    if (!std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1])) ||
        !std::isdigit(static_cast<unsigned char>(stem[stem.size() - 2])))
        return nullptr;
    std::string prefix = stem.substr(0, stem.size() - 2);
    auto it = families_.find(prefix);
    if (it == families_.end()) return nullptr;
    // Reached only on a family hit, so a failed lookup leaves item at 0.
    item = (stem[stem.size() - 2] - '0') * 10 + (stem[stem.size() - 1] - '0');
    return &it->second;
}

const PainterTable& painters() {
    static const PainterTable table = [] {
        PainterTable t;
        addScreenPainters(t);
        addSpaPainters(t);
        addMakeupPainters(t);
        addDressupPainters(t);
        return t;
    }();
    return table;
}

void paintGenericBox(Canvas& c, const std::string& file, const std::string& what) {
    double w = c.width(), h = c.height();
    c.roundedRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.15);
    c.fillPreserve({0.85, 0.85, 0.92}, 0.9);
    c.stroke(kInk, 2);
    double size = c.fitTextSize(file, std::min(18.0, h / 3), w - 6);
    c.text(w / 2, h * 0.38, file, size, kInk);
    size = c.fitTextSize(what, std::min(14.0, h / 4), w - 6, false);
    c.text(w / 2, h * 0.68, what, size, kInk, false);
}

void itemBadge(Canvas& c, double x, double y, int item, double size) {
    c.circle(x, y, size * 0.72);
    c.fillPreserve(kWhite, 0.9);
    c.stroke(kInk, std::max(1.0, size / 10));
    c.text(x, y, std::to_string(item), size, kInk);
}

}  // namespace assetgen
