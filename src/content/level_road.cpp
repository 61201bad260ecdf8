#include "content/level_road.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sw::level {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg = kPi / 180.0f;
constexpr int kLengthSamples = 16;  // per segment, to measure it
constexpr float kArcStep = 15;      // degrees per facet of a pipe wall

constexpr float kKerbWidth = 0.6f, kKerbHeight = 0.12f, kKerbDepth = 0.25f;
constexpr float kRailHeight = 0.9f, kRailDepth = 0.2f;
constexpr float kTunnelDepth = 0.3f;

// One segment of the centre line, from points[i] to points[i + 1], with its neighbours (made up
// past the ends by carrying the end segment on).
struct Segment {
    glm::vec3 p[4];
    float t[4];
    float bank[4];
    float width[2];

    glm::vec3 at(float u) const {
        float t1 = t[1], t2 = t[2];
        float s = t1 + (t2 - t1) * u;
        auto lerp = [s](glm::vec3 a, glm::vec3 b, float ta, float tb) {
            return a * ((tb - s) / (tb - ta)) + b * ((s - ta) / (tb - ta));
        };
        glm::vec3 a1 = lerp(p[0], p[1], t[0], t[1]);
        glm::vec3 a2 = lerp(p[1], p[2], t[1], t[2]);
        glm::vec3 a3 = lerp(p[2], p[3], t[2], t[3]);
        glm::vec3 b1 = lerp(a1, a2, t[0], t[2]);
        glm::vec3 b2 = lerp(a2, a3, t[1], t[3]);
        return lerp(b1, b2, t[1], t[2]);
    }
    glm::vec3 direction(float u) const {
        constexpr float h = 1e-3f;
        float lo = std::max(0.0f, u - h), hi = std::min(1.0f, u + h);
        return at(hi) - at(lo);
    }
    // Catmull-Rom on the bank keeps a steady twist through a corkscrew's points.
    float bankAt(float u) const {
        float m1 = (bank[2] - bank[0]) * 0.5f, m2 = (bank[3] - bank[1]) * 0.5f;
        float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * bank[1] + (u3 - 2 * u2 + u) * m1 +
               (-2 * u3 + 3 * u2) * bank[2] + (u3 - u2) * m2;
    }
    // The width eases from point to point and never overshoots either.
    float widthAt(float u) const {
        float e = u * u * (3 - 2 * u);
        return width[0] + (width[1] - width[0]) * e;
    }
    // Distance along the segment at each of kLengthSamples + 1 even steps of u.
    std::array<float, kLengthSamples + 1> lengths() const {
        std::array<float, kLengthSamples + 1> len{};
        glm::vec3 prev = at(0);
        for (int i = 1; i <= kLengthSamples; ++i) {
            glm::vec3 q = at(static_cast<float>(i) / kLengthSamples);
            len[static_cast<std::size_t>(i)] = len[static_cast<std::size_t>(i - 1)] + glm::length(q - prev);
            prev = q;
        }
        return len;
    }
    float length() const { return lengths().back(); }
};

// The u at which a share `f` of the segment's length is reached, so that slices come out
// evenly long however unevenly the curve runs through u.
float atShare(const std::array<float, kLengthSamples + 1>& len, float f) {
    float want = f * len.back();
    for (std::size_t i = 1; i < len.size(); ++i) {
        if (len[i] >= want || i + 1 == len.size()) {
            float span = len[i] - len[i - 1];
            float k = span > 0 ? std::clamp((want - len[i - 1]) / span, 0.0f, 1.0f) : 0.0f;
            return (static_cast<float>(i - 1) + k) / kLengthSamples;
        }
    }
    return f;
}

Segment segment(const std::vector<RoadPoint>& pts, std::size_t i) {
    const std::size_t n = pts.size();
    Segment s;
    const RoadPoint& a = pts[i];
    const RoadPoint& b = pts[i + 1];
    s.p[1] = a.at;
    s.p[2] = b.at;
    s.p[0] = i > 0 ? pts[i - 1].at : 2.0f * a.at - b.at;
    s.p[3] = i + 2 < n ? pts[i + 2].at : 2.0f * b.at - a.at;
    s.bank[1] = a.bank;
    s.bank[2] = b.bank;
    s.bank[0] = i > 0 ? pts[i - 1].bank : 2 * a.bank - b.bank;
    s.bank[3] = i + 2 < n ? pts[i + 2].bank : 2 * b.bank - a.bank;
    s.width[0] = a.width;
    s.width[1] = b.width;
    s.t[0] = 0;
    for (int k = 1; k < 4; ++k) s.t[k] = s.t[k - 1] + std::sqrt(glm::length(s.p[k] - s.p[k - 1]));
    return s;
}

int slicesOf(const Segment& s, float step) {
    return std::max(1, static_cast<int>(std::ceil(s.length() / step)));
}

glm::vec3 reflect(glm::vec3 v, glm::vec3 n, float n2) { return v - (2 * glm::dot(n, v) / n2) * n; }

// ---------------------------------------------------------------- cross-sections

using Profile = std::vector<glm::vec2>;  // (right, up), the driven side on the left of travel

void arc(Profile& out, float cx, float radius, float from, float to, float side) {
    int n = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / kArcStep)));
    for (int i = 1; i <= n; ++i) {
        float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(n)) * kDeg;
        out.push_back({cx + side * radius * std::sin(a), radius - radius * std::cos(a)});
    }
}

// The driven surface: the floor, with a pipe wall up either side; a tube when both go over.
Profile roadProfile(const RoadShape& s, float w, bool& closed) {
    Profile p;
    float h = w * 0.5f, r = s.pipeRadius;
    if (s.left.pipe > 0) {
        Profile l;
        arc(l, -h, r, 0, s.left.pipe, -1);
        std::reverse(l.begin(), l.end());
        p = l;
    }
    p.push_back({-h, 0});
    p.push_back({h, 0});
    if (s.right.pipe > 0) arc(p, h, r, 0, s.right.pipe, 1);
    // Both walls over the top: the ring closes with a ceiling as wide as the floor.
    closed = s.left.pipe >= 180 && s.right.pipe >= 180;
    return p;
}

float edgeOut(const RoadSide& side) { return side.kerb ? kKerbWidth : 0.0f; }

// ---------------------------------------------------------------- sweeping

// Each vertex moved `depth` away from the driven side, mitred at corners.
Profile inset(const Profile& p, bool closed, float depth) {
    const std::size_t n = p.size();
    auto normalOf = [&](std::size_t a, std::size_t b) {
        glm::vec2 d = p[b] - p[a];
        float len = glm::length(d);
        return len > 0 ? glm::vec2(-d.y, d.x) / len : glm::vec2(0, 1);
    };
    Profile out(n);
    for (std::size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        glm::vec2 a = hasPrev ? normalOf((i + n - 1) % n, i) : glm::vec2(0);
        glm::vec2 b = hasNext ? normalOf(i, (i + 1) % n) : glm::vec2(0);
        glm::vec2 m = a + b;
        float len = glm::length(m);
        m = len > 1e-6f ? m / len : (hasNext ? b : a);
        float cos = std::max(0.3f, glm::dot(m, hasNext ? b : a));
        out[i] = p[i] - m * (depth / cos);
    }
    return out;
}

glm::vec3 place(const RoadFrame& f, glm::vec2 q) { return f.at + f.right * q.x + f.up * q.y; }

// The band between two slices of an outline, each edge facing the left of its travel.
void band(const RoadFrame& f0, const Profile& a, const RoadFrame& f1, const Profile& b,
          std::vector<glm::vec3>& out) {
    const std::size_t n = a.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t j = (k + 1) % n;
        glm::vec3 p0 = place(f0, a[k]), q0 = place(f0, a[j]);
        glm::vec3 p1 = place(f1, b[k]), q1 = place(f1, b[j]);
        out.insert(out.end(), {p0, p1, q1, p0, q1, q0});
    }
}

// The outline of a solid whose driven face is `top`: for a closed top (a tube) the face and its
// underside are two rings, else one ring round face, end, underside and other end.
std::vector<Profile> outlines(const Profile& top, bool closed, float depth) {
    Profile under = inset(top, closed, depth);
    std::reverse(under.begin(), under.end());
    if (closed) return {top, under};
    Profile ring = top;
    ring.insert(ring.end(), under.begin(), under.end());
    return {ring};
}

// The cut face at a road's end, between the surface and its underside, facing `outward`.
void cap(const RoadFrame& f, const Profile& top, bool closed, float depth, glm::vec3 outward,
         std::vector<glm::vec3>& out) {
    Profile bottom = inset(top, closed, depth);
    const std::size_t n = top.size();
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t k = 0; k < edges; ++k) {
        std::size_t j = (k + 1) % n;
        glm::vec3 a = place(f, top[k]), b = place(f, top[j]);
        glm::vec3 c = place(f, bottom[j]), d = place(f, bottom[k]);
        for (auto t : {std::array{a, b, c}, std::array{a, c, d}}) {
            if (glm::dot(glm::cross(t[1] - t[0], t[2] - t[0]), outward) < 0) std::swap(t[1], t[2]);
            out.insert(out.end(), t.begin(), t.end());
        }
    }
}

// A part of the road swept along every slice; its cross-section follows each slice's width.
template <class ProfileAt>
void sweep(const std::vector<RoadFrame>& frames, ProfileAt&& profileAt, bool closed, float depth,
           std::vector<glm::vec3>& out) {
    Profile first = profileAt(frames.front().width);
    if (first.size() < 2) return;
    std::vector<Profile> prev = outlines(first, closed, depth);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        std::vector<Profile> next = outlines(profileAt(frames[i + 1].width), closed, depth);
        for (std::size_t r = 0; r < prev.size(); ++r)
            band(frames[i], prev[r], frames[i + 1], next[r], out);
        prev = std::move(next);
    }
    cap(frames.front(), first, closed, depth, -frames.front().forward, out);
    cap(frames.back(), profileAt(frames.back().width), closed, depth, frames.back().forward, out);
}

// A frame carried without twisting drifts in roll along a curve that also winds sideways (a
// loop whose way out passes beside its way in, a corkscrew). Wherever the road runs upright and
// not steep, bank 0 means level, so the carried frame is rolled to level there; through the
// steep and upside-down stretches between, the roll it needs is eased along the distance.
// Upright is judged with the roll found so far, as the road stands: the carried frame alone
// drifts far over along a corkscrew without the road ever turning over.
void levelOut(std::vector<RoadFrame>& frames) {
    const std::size_t n = frames.size();
    std::vector<float> roll(n, 0), dist(n, 0);
    std::vector<bool> anchor(n, false);
    float prev = 0;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const RoadFrame& f = frames[i];
        if (i > 0) dist[i] = dist[i - 1] + glm::length(f.at - frames[i - 1].at);
        if (std::abs(f.forward.y) > 0.9f) continue;
        const glm::vec3 stands =
            f.up * std::cos(prev) + glm::cross(f.forward, f.up) * std::sin(prev);
        if (stands.y < 0.5f) continue;
        glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f.forward));
        glm::vec3 level = glm::cross(f.forward, right);
        float a = std::atan2(glm::dot(glm::cross(f.up, level), f.forward), glm::dot(f.up, level));
        // Unwrapped against the anchor before, so that easing never spins the long way round.
        if (any) a = prev + std::remainder(a - prev, 2 * kPi);
        roll[i] = prev = a;
        anchor[i] = any = true;
    }
    if (!any) return;
    std::vector<std::size_t> after(n + 1, n);  // the next anchor from each slice on
    for (std::size_t i = n; i-- > 0;) after[i] = anchor[i] ? i : after[i + 1];
    std::size_t last = n;  // the anchor before, none yet
    for (std::size_t i = 0; i < n; ++i) {
        if (anchor[i]) {
            last = i;
            continue;
        }
        std::size_t next = after[i];
        if (last == n) roll[i] = roll[next];
        else if (next == n) roll[i] = roll[last];
        else {
            float span = dist[next] - dist[last];
            float k = span > 0 ? (dist[i] - dist[last]) / span : 0.0f;
            roll[i] = roll[last] + (roll[next] - roll[last]) * k;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        RoadFrame& f = frames[i];
        f.up = f.up * std::cos(roll[i]) + glm::cross(f.forward, f.up) * std::sin(roll[i]);
    }
}

}  // namespace

int roadSlices(const RoadShape& shape) {
    if (shape.points.size() < 2 || !(shape.step > 0)) return 0;
    long total = 1;
    for (std::size_t i = 0; i + 1 < shape.points.size(); ++i) {
        total += slicesOf(segment(shape.points, i), shape.step);
        if (total > kMaxRoadSlices) return kMaxRoadSlices;
    }
    return static_cast<int>(total);
}

std::vector<RoadFrame> roadFrames(const RoadShape& shape) {
    std::vector<RoadFrame> frames;
    if (shape.points.size() < 2 || !(shape.step > 0)) return frames;
    // Unbanked frames, carried along by double reflection (Wang et al. 2008); the bank is
    // applied afterwards so that it never feeds back into the carrying.
    std::vector<float> banks;
    for (std::size_t i = 0; i + 1 < shape.points.size(); ++i) {
        Segment s = segment(shape.points, i);
        auto len = s.lengths();
        int n = std::max(1, static_cast<int>(std::ceil(len.back() / shape.step)));
        bool last = i + 2 == shape.points.size();
        for (int k = 0; k < n + (last ? 1 : 0); ++k) {
            float u = atShare(len, static_cast<float>(k) / static_cast<float>(n));
            RoadFrame f;
            f.at = s.at(u);
            glm::vec3 d = s.direction(u);
            float dl = glm::length(d);
            f.forward = dl > 1e-9f ? d / dl : (frames.empty() ? glm::vec3(0, 0, 1) : frames.back().forward);
            f.width = s.widthAt(u);
            banks.push_back(s.bankAt(u));
            frames.push_back(f);
        }
    }
    // The first frame stands level: up is the world's up, less any part along the road.
    RoadFrame& first = frames.front();
    glm::vec3 up = glm::vec3(0, 1, 0) - first.forward * first.forward.y;
    if (glm::length(up) < 1e-4f) up = glm::vec3(0, 0, 1) - first.forward * first.forward.z;
    first.up = glm::normalize(up);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        RoadFrame& a = frames[i];
        RoadFrame& b = frames[i + 1];
        glm::vec3 v1 = b.at - a.at;
        float c1 = glm::dot(v1, v1);
        glm::vec3 u = a.up, t = a.forward;
        if (c1 > 1e-12f) {
            u = reflect(u, v1, c1);
            t = reflect(t, v1, c1);
        }
        glm::vec3 v2 = b.forward - t;
        float c2 = glm::dot(v2, v2);
        if (c2 > 1e-12f) u = reflect(u, v2, c2);
        u -= b.forward * glm::dot(u, b.forward);
        float ul = glm::length(u);
        b.up = ul > 1e-6f ? u / ul : a.up;
    }
    levelOut(frames);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        RoadFrame& f = frames[i];
        glm::vec3 right = glm::normalize(glm::cross(f.up, f.forward));
        float b = banks[i] * kDeg;
        glm::vec3 up = f.up * std::cos(b) + right * std::sin(b);
        f.right = right * std::cos(b) - f.up * std::sin(b);
        f.up = up;
    }
    return frames;
}

RoadMesh sweepRoad(const RoadShape& shape) {
    RoadMesh mesh;
    std::vector<RoadFrame> frames = roadFrames(shape);
    if (frames.size() < 2) return mesh;
    const RoadSide& L = shape.left;
    const RoadSide& R = shape.right;

    bool closed = false;
    roadProfile(shape, 1, closed);
    sweep(frames, [&](float w) { bool c; return roadProfile(shape, w, c); }, closed,
          shape.thickness, mesh.road);

    // Kerbs: a low raised strip outside each edge, sloping up from the road.
    if (L.kerb)
        sweep(frames, [](float w) {
            float h = w * 0.5f;
            return Profile{{-h - kKerbWidth, kKerbHeight}, {-h - 0.1f, kKerbHeight}, {-h, 0}};
        }, false, kKerbDepth, mesh.kerbs);
    if (R.kerb)
        sweep(frames, [](float w) {
            float h = w * 0.5f;
            return Profile{{h, 0}, {h + 0.1f, kKerbHeight}, {h + kKerbWidth, kKerbHeight}};
        }, false, kKerbDepth, mesh.kerbs);

    // Rails: a wall standing outside the edge (and its kerb), its face towards the road.
    const float left = -0.5f, right = 0.5f;
    if (L.rail)
        sweep(frames, [&](float w) {
            float x = left * w - edgeOut(L);
            return Profile{{x, kRailHeight}, {x, 0}};
        }, false, kRailDepth, mesh.rails);
    if (R.rail)
        sweep(frames, [&](float w) {
            float x = right * w + edgeOut(R);
            return Profile{{x, 0}, {x, kRailHeight}};
        }, false, kRailDepth, mesh.rails);

    if (shape.tunnel > 0)
        sweep(frames, [&](float w) {
            float l = left * w - edgeOut(L) - (L.rail ? kRailDepth : 0.0f);
            float r = right * w + edgeOut(R) + (R.rail ? kRailDepth : 0.0f);
            return Profile{{r, 0}, {r, shape.tunnel}, {l, shape.tunnel}, {l, 0}};
        }, false, kTunnelDepth, mesh.tunnel);
    return mesh;
}

}  // namespace sw::level
