// Clipping particle quads to the view: the cost of a particle follows the part of it on screen.
#include "engine/particle_clip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/particles.h"

namespace engine {

namespace {

struct Point {
    float x, y;
};

// Sutherland-Hodgman against one edge of the view: keeps the side where `inside` holds.
template <class Inside, class Cross>
int clipEdge(const Point* in, int n, Point* out, Inside inside, Cross cross) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        if (ia != ib) out[m++] = cross(a, b);
    }
    return m;
}

Point atX(const Point& a, const Point& b, float x) {
    const float t = (x - a.x) / (b.x - a.x);
    return {x, a.y + (b.y - a.y) * t};
}
Point atY(const Point& a, const Point& b, float y) {
    const float t = (y - a.y) / (b.y - a.y);
    return {a.x + (b.x - a.x) * t, y};
}

float polygonArea(const Point* p, int n) {
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(std::fabs(twice) / 2);
}

bool gToldAreaSpent = false;  // once a launch, like a broken file

void tellBudgetSpent(const DrawQuad& q) {
    if (gToldAreaSpent) return;
    gToldAreaSpent = true;
    const auto* effect = dynamic_cast<const ParticleSystem*>(q.node);
    logEngineError("particles of \"" + (effect ? effect->file() : std::string("?")) + "\" not drawn past " +
                   std::to_string(int(kMaxParticleViews)) + " views of area a frame");
}

}  // namespace

void resetParticleAreaReport() { gToldAreaSpent = false; }

void appendParticleQuad(const DrawQuad& q, DrawList& out) {
    const float w = out.viewWidth, h = out.viewHeight;
    float x0 = q.v[0].x, x1 = q.v[0].x, y0 = q.v[0].y, y1 = q.v[0].y;
    for (const DrawVertex& v : q.v) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) return;
    const float budget = kMaxParticleViews * w * h;
    // Near the view the quad goes to the renderer as it is (the pictures of the game's own effects stay
    // the same to the bit); the budget counts the part of its box inside the view.
    if (x0 >= -w && x1 <= 2 * w && y0 >= -h && y1 <= 2 * h) {
        const float seen = std::max(0.0f, std::min(x1, w) - std::max(x0, 0.0f)) *
                           std::max(0.0f, std::min(y1, h) - std::max(y0, 0.0f));
        if (out.particleArea + seen > budget) return tellBudgetSpent(q);
        out.particleArea += seen;
        out.quads.push_back(q);
        return;
    }
    // The quad's corners in order around it: bottom-left, bottom-right, top-right, top-left.
    Point a[8], b[8];
    a[0] = {q.v[0].x, q.v[0].y};
    a[1] = {q.v[1].x, q.v[1].y};
    a[2] = {q.v[3].x, q.v[3].y};
    a[3] = {q.v[2].x, q.v[2].y};
    int n = 4;
    n = clipEdge(
        a, n, b, [](const Point& p) { return p.x >= 0; }, [](auto& p, auto& r) { return atX(p, r, 0); });
    n = clipEdge(
        b, n, a, [w](const Point& p) { return p.x <= w; }, [w](auto& p, auto& r) { return atX(p, r, w); });
    n = clipEdge(
        a, n, b, [](const Point& p) { return p.y >= 0; }, [](auto& p, auto& r) { return atY(p, r, 0); });
    n = clipEdge(
        b, n, a, [h](const Point& p) { return p.y <= h; }, [h](auto& p, auto& r) { return atY(p, r, h); });
    if (n < 3) return;
    const float seen = polygonArea(a, n);
    if (out.particleArea + seen > budget) return tellBudgetSpent(q);
    // Texture coordinates of a clipped corner from the affine map of the quad's first triangle (a
    // particle's quad is a parallelogram, so it holds for the whole quad). Colours are the same at
    // every corner of a particle.
    const DrawVertex& o = q.v[0];
    const float ex = q.v[1].x - o.x, ey = q.v[1].y - o.y, fx = q.v[2].x - o.x, fy = q.v[2].y - o.y;
    const double det = double(ex) * fy - double(ey) * fx;
    if (!(std::fabs(det) > 0)) return;  // a particle of no area draws nothing
    auto vertex = [&](const Point& p) {
        const double px = double(p.x) - o.x, py = double(p.y) - o.y;
        const double s = (px * fy - py * fx) / det, t = (double(ex) * py - double(ey) * px) / det;
        DrawVertex v = o;
        v.x = p.x;
        v.y = p.y;
        v.u = float(o.u + s * (q.v[1].u - o.u) + t * (q.v[2].u - o.u));
        v.v = float(o.v + s * (q.v[1].v - o.v) + t * (q.v[2].v - o.v));
        return v;
    };
    out.particleArea += seen;
    // A fan from the first corner, two triangles a quad: the painter draws a quad as (0, 1, 2) and
    // (1, 3, 2), so corners (p0, pi, pi+2, pi+1) cover the fan's triangles (p0, pi, pi+1), (p0, pi+1, pi+2).
    for (int i = 1; i + 1 < n; i += 2) {
        DrawQuad part = q;
        const int last = std::min(i + 2, n - 1);
        part.v[0] = vertex(a[0]);
        part.v[1] = vertex(a[i]);
        part.v[2] = vertex(a[last]);
        part.v[3] = vertex(a[i + 1]);
        out.quads.push_back(part);
    }
}

}  // namespace engine
