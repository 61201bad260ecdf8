/*
 * Holds the GLSL text the renderer compiles and maps material texture names to pattern numbers.
 * Most programs are fixed strings. The scene's fragment stage is put together on demand:
 * patternFor() turns a name into a number, and sceneFragment() writes that number and a shadow
 * filter in front of a shared body as preprocessor definitions. Stages meet only by the names of
 * their varyings and uniforms, so a rename on one side must be made on the other, and in whatever
 * code sets the uniform.
 */
#include "front/shaders.h"

#include <cstring>
#include <string>

namespace sw::shaders {

// Where uInstanced is 1 the model matrix comes from aInstance and uModel and uNormalMat are
// ignored; the normal matrix is then the inverse transpose worked out per vertex, so a copy must
// not be scaled to zero on an axis. A mat4 attribute fills four locations, so 5 to 7 are taken
// too. vLocal is in metres, which keeps a pattern's scale fixed however large the object is: with
// uMeters.x = 8, aPos.x = 0.5 becomes 4 m. vLight maps the light's -1..1 range to the 0..1 a
// shadow map lookup takes.
const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aTint;
layout(location = 3) in vec3 aColor;
layout(location = 4) in mat4 aInstance;  // 4..7: a copy's transform, drawn instanced
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform int uInstanced;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform vec3 uMeters;   // unit space to metres along each local axis
uniform vec4 uColor;
// The depth pre-pass runs this shader with an empty fragment stage: both must land on the same
// depth for the colour pass's LEQUAL test.
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalN;
out vec3 vBase;
out vec3 vLight;
void main() {
    mat4 model = uModel;
    mat3 normalMat = uNormalMat;
    if (uInstanced == 1) {
        model = aInstance;
        normalMat = transpose(inverse(mat3(aInstance)));
    }
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(normalMat * aNormal);
    vLocal = aPos * uMeters;
    vLocalN = aNormal;
    // Every factor of the surface's colour is one per vertex or per draw: one varying.
    vBase = uColor.rgb * aTint * aColor;
    // The sun's projection is orthographic (w = 1): its map coordinates are linear across a
    // triangle and need no divide per pixel.
    vLight = (uLightVP * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

namespace {
// After the #version line and the PATTERN and SHADOW_FILTER definitions.
const char* const kSceneFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalN;
in vec3 vBase;
in vec3 vLight;
uniform vec4 uColor;
uniform vec2 uOffset;
uniform vec3 uMeters;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientBase;  // the sky's fill light: base + up * the normal's height
uniform vec3 uAmbientUp;
uniform vec3 uCamPos;
uniform vec2 uFog;  // distance * x + y: 0 where the fog starts, 1 where it is thickest
uniform vec3 uFogColor;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform int uTwoSided;
uniform sampler2D uNoise;  // value noise, 64 lattice cells a repeat: r one octave, g three
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) { return texture(uNoise, p * (1.0 / 64.0)).r; }
// Three octaves of it, baked into the texture's second channel.
float fbm(vec2 p) { return texture(uNoise, p * (1.0 / 64.0)).g; }

// Texture coordinates in repeats (4 m each) on the face the local normal points along; `top`
// tells whether that is the upward face, `across` runs -1..1 over the width of a top face.
void faceCoords(out vec2 uv, out bool top, out float across) {
    vec3 n = abs(vLocalN);
    top = false;
    across = 0.0;
    if (n.y >= n.x && n.y >= n.z) {
        uv = vLocal.xz;
        top = vLocalN.y > 0.0;
        across = vLocal.x / max(uMeters.x * 0.5, 1e-3);
    } else if (n.x >= n.z) {
        uv = vLocal.zy;
    } else {
        uv = vLocal.xy;
    }
    uv = uv / 4.0 + uOffset;
}

vec3 pattern(vec3 base, out float emissive) {
    emissive = 0.0;
#if PATTERN == 0
    return base;
#else
    vec2 uv; bool top; float across;
    faceCoords(uv, top, across);
    vec2 m = uv * 4.0;   // metres, scrolled
#if PATTERN == 1      // checker
    {
        float c = mod(floor(m.x) + floor(m.y), 2.0);
        return mix(vec3(0.06), base, c);
    }
#elif PATTERN == 2   // stripes: bands 2 m wide across the longer side (planks, kerbs)
    {
        float along = top && uMeters.z > uMeters.x ? m.y : m.x;
        float f = fract(along * 0.5);
        float band = step(0.5, f);
        float seam = 1.0 - 0.35 * (1.0 - smoothstep(0.0, 0.03, min(abs(f - 0.5), min(f, 1.0 - f))));
        return base * mix(0.88, 1.14, band) * seam;
    }
#elif PATTERN == 3   // hazard
    {
        return mix(vec3(0.08), base, step(0.5, fract((m.x + m.y) * 0.7)));
    }
#elif PATTERN == 4   // asphalt
    {
        vec3 c = base * (0.82 + 0.3 * fbm(m * 3.0));
        if (top) {
            float edge = (1.0 - abs(across)) * uMeters.x * 0.5;   // metres from the edge
            if (edge > 0.25 && edge < 0.5) c = vec3(0.92);
            if (abs(across) * uMeters.x * 0.5 < 0.12 && fract(m.y / 6.0) < 0.5 && uMeters.x > 5.0) c = vec3(0.95, 0.85, 0.3);
        }
        return c;
    }
#elif PATTERN == 5   // grass
    {
        return base * (0.75 + 0.45 * fbm(m * 1.3)) * (0.9 + 0.1 * noise(m * 14.0));
    }
#elif PATTERN == 6   // dirt
    {
        return base * (0.7 + 0.5 * fbm(m * 2.0));
    }
#elif PATTERN == 7   // grid
    {
        vec2 g = abs(fract(m) - 0.5);
        return mix(base, base * 0.45, step(0.46, max(g.x, g.y)));
    }
#elif PATTERN == 8   // arrows
    {
        float v = fract(m.y / 2.0 - abs(across) * 0.45);
        float on = step(v, 0.38);
        emissive = on * 0.6;
        return mix(base * 0.35, base * 1.3 + 0.15, on);
    }
#elif PATTERN == 9   // wood
    {
        float r = fract((m.x + 0.4 * fbm(m * vec2(0.6, 3.0))) * 5.0);
        return base * (0.75 + 0.3 * smoothstep(0.2, 0.8, r));
    }
#elif PATTERN == 10  // brick
    {
        vec2 b = m * vec2(2.0, 4.0);
        b.x += step(1.0, mod(b.y, 2.0)) * 0.5;
        vec2 f = fract(b);
        float mortar = step(f.x, 0.05) + step(f.y, 0.08);
        return mix(base * (0.85 + 0.25 * hash(floor(b))), vec3(0.75), clamp(mortar, 0.0, 1.0));
    }
#elif PATTERN == 11  // metal
    {
        return base * (0.85 + 0.15 * noise(vec2(m.x * 40.0, m.y * 0.5)));
    }
#elif PATTERN == 12  // water
    {
        float w = sin(m.x * 1.7 + m.y * 0.6) * 0.5 + sin(m.y * 2.3 - m.x * 0.4) * 0.5;
        return base * (0.85 + 0.2 * w);
    }
#elif PATTERN == 13  // glow
    {
        emissive = 1.0;
        return base;
    }
#elif PATTERN == 14  // snow: soft drifts with a faint sparkle
    {
        float drift = fbm(m * 0.4);
        float sparkle = step(0.985, hash(floor(m * 9.0)));
        return base * (0.9 + 0.1 * drift) + 0.08 * sparkle;
    }
#elif PATTERN == 15  // lava: basalt crust split by glowing cracks
    {
        float n = fbm(m * 0.3);
        float crack = 1.0 - smoothstep(0.0, 0.04, abs(n - 0.5));
        emissive = crack;
        vec3 crust = base * (0.75 + 0.5 * noise(m * 2.5));
        return mix(crust, vec3(1.0, 0.38, 0.06) * 1.3, crack);
    }
#else
    return base;
#endif
#endif
}

float shadowAt(vec3 n) {
#if SHADOW_FILTER == 0
    return 1.0;
#else
    vec3 p = vLight;
    float slope = min(1.0 - dot(n, uSunDir), 1.0);
    float bias = 0.0008 + 0.0025 * slope;
#if SHADOW_FILTER == 1
    // One tap: the comparison's own bilinear filter softens the edge over a texel.
    float s = texture(uShadow, vec3(p.xy, p.z - bias));
#else
    float s = 0.0;
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            s += texture(uShadow, vec3(p.xy + vec2(i, j) * uShadowTexel * 0.75, p.z - bias));
    s *= 0.25;
#endif
    // Fade out towards the edge of the shadowed area so its border never shows; the fade is
    // whole outside the map, and beyond its far end nothing is shadowed.
    vec2 e = abs(p.xy - 0.5) * 2.0;
    float fade = smoothstep(0.85, 1.0, max(e.x, e.y));
    return p.z >= 1.0 ? 1.0 : mix(s, 1.0, fade);
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    if (uTwoSided == 1 && !gl_FrontFacing) n = -n;
    float emissive;
    vec3 base = pattern(vBase, emissive);
    float sh = shadowAt(n);
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 ambient = uAmbientBase + uAmbientUp * n.y;
    // One square root for both the view direction and the fog's distance.
    vec3 toEye = uCamPos - vWorld;
    float d2 = dot(toEye, toEye);
    float invD = inversesqrt(d2);
    vec3 h = normalize(uSunDir + toEye * invD);
    // x^40 by squaring: a software rasteriser's pow is a log and an exp per pixel.
    float x2 = max(dot(n, h), 0.0);
    x2 *= x2;
    float x8 = x2 * x2;
    x8 *= x8;
    float x32 = x8 * x8;
    x32 *= x32;
    float gloss = x32 * x8 * 0.22 * sh;
    vec3 lit = base * (ambient + uSunColor * ndl * sh) + uSunColor * gloss;
    // A soft shoulder instead of clipping: sunlit white stays white, not a flat blob. The curve
    // is 1 - 0.2 e^-y, y = 5 (lit - 0.8), with e^-y as 1 over its series to y^4: never more
    // than 0.6/255 off for any y >= 0, and cheaper than a software rasteriser's exp.
    vec3 y = (lit - 0.8) * 5.0;
    vec3 over = 1.0 - 0.2 / (1.0 + y * (1.0 + y * (0.5 + y * (1.0 / 6.0 + y * (1.0 / 24.0)))));
    lit = mix(lit, over, greaterThanEqual(lit, vec3(0.8)));
    vec3 col = mix(lit, base, emissive);
    float f = clamp(d2 * invD * uFog.x + uFog.y, 0.0, 1.0);
    col = mix(col, uFogColor, f * f * (3.0 - 2.0 * f) * 0.85);
    fragColor = vec4(col, uColor.a);
}
)";

}  // namespace

// Depth only, for one object: uMVP must already hold the whole product from model space to clip
// space. Without the invariant qualifier its depth need not match kSceneVertex's bit for bit, so
// an equal-depth test between the two could fail in places.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); }
)";

// The matrix order matters: a vertex goes through its copy's transform first and the light's view
// and projection second. aInstance sits at location 4 as in kSceneVertex, so one vertex layout
// serves both shaders.
const char* const kDepthInstancedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aInstance;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * aInstance * vec4(aPos, 1.0); }
)";

// Depth comes from the rasteriser, so the stage writes nothing. It declares no inputs either,
// which lets it link behind a vertex stage with unread outputs, as kSceneVertex has in the depth
// pre-pass.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Draws one triangle over the whole screen from gl_VertexID alone, with no vertex attributes: ids
// 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), and clipping leaves the square -1..1. The draw call
// must therefore ask for exactly three vertices as a triangle. Depth 0.9999 with w = 1 lies just
// short of the far plane, so the picture passes a less-than test against a buffer cleared to 1 and
// stays behind nearer geometry. kSkyFragment reads vRay and kBackdropFragment reads vNdc.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec2 vNdc;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    // The view ray from its near end to its far one. Each end's w depends only on its depth,
    // the same over the whole screen, so the ray is linear across it: divided here, not per
    // pixel.
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// The branch on t keeps pow() away from negative bases, where GLSL leaves it undefined; below the
// horizon the ground colour is complete at t = -0.25. Clouds lie on a flat deck, so dir.xz / t
// grows without limit near the horizon: the cut at 0.02 bounds it, and the fade starts from zero
// at that same height so no seam shows. textureLod is needed because implicit derivatives are
// undefined inside such a branch. With uCloudCover 0.5, a density of 0.63 gives half cover, and
// high up a cloud share of 0.5 * 0.75 = 0.375.
const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform float uTime;
uniform vec3 uSunDisc;     // the sun's colour in the sky
uniform float uCloudCover; // the deck's density where clouds begin: lower, more cloud
uniform vec3 uCloudColor;
uniform sampler2D uClouds;  // cloud density, tiling every 16 units of the deck
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float t = dir.y;
    vec3 c;
    if (t >= 0.0) c = mix(uSkyHorizon, uSkyZenith, pow(t, 0.55));
    else c = mix(uSkyHorizon, uGround, smoothstep(0.0, 0.25, -t));
    // sun^600 and sun^12 by squaring (600 = 512 + 64 + 16 + 8), cheaper than two pows.
    float s4 = max(dot(dir, uSunDir), 0.0);
    s4 *= s4;
    s4 *= s4;
    float s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16;
    s64 *= s64;
    float s512 = s64 * s64;
    s512 *= s512;
    s512 *= s512;
    c += uSunDisc * (s512 * s64 * s16 * s8 * 1.5 + s8 * s4 * 0.12);
    // A thin deck of clouds drifting high above, fading towards the horizon.
    if (t > 0.02) {
        vec2 p = dir.xz / t * 0.35 + vec2(uTime * 0.01, 0.0);
        float n = textureLod(uClouds, p * (1.0 / 16.0), 0.0).r;
        float cover = smoothstep(uCloudCover, uCloudCover + 0.26, n) * smoothstep(0.02, 0.25, t);
        c = mix(c, uCloudColor, cover * 0.75);
    }
    fragColor = vec4(c, 1.0);
}
)";

// No camera (menus): a calm diagonal gradient with slow light bands. A program of its own: a
// software rasteriser would run this branch of the sky's for every pixel of the world's too.
const char* const kBackdropFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform float uTime;
out vec4 fragColor;
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 c = mix(uSkyHorizon, uSkyZenith, clamp(uv.y * 0.8 + uv.x * 0.3, 0.0, 1.0));
    float band = sin((uv.x * 3.0 - uv.y * 2.0) * 3.1416 + uTime * 0.15);
    c *= 0.92 + 0.08 * band;
    float vig = 1.0 - 0.35 * dot(vNdc * 0.7, vNdc * 0.7);
    fragColor = vec4(c * vig, 1.0);
}
)";

// Both numbers are settled when the shader is compiled, so each pair is a program of its own and
// no pixel pays for choosing. A pattern outside 1..15 leaves the base colour as it is, and a
// filter other than 0 or 1 takes the four taps. The shadow bias runs from 0.0008 on faces square
// to the sun to 0.0033 on those edge-on or turned away. The highlight curve meets the straight
// part at 0.8 without a step, and a lit value of 1.0 comes out near 0.926.
std::string sceneFragment(int pattern, int shadowFilter) {
    // GLSL wants #version ahead of everything but comments and white space, and the body tests
    // both macros with #if, so this order is fixed. For (4, 2) the text begins with the version,
    // then PATTERN 4, then SHADOW_FILTER 2, each on its own line, as a directive ends at its line
    // break.
    return "#version 330 core\n#define PATTERN " + std::to_string(pattern) +
           "\n#define SHADOW_FILTER " + std::to_string(shadowFilter) + "\n" + kSceneFragmentBody;
}

// Exact, case-sensitive comparison, first with the table and then with the aliases. `name` goes
// straight to strcmp, so it must be a terminated string and not null.
int patternFor(const char* name) {
    // A name's index is its PATTERN number in kSceneFragmentBody, so "asphalt" at 4 selects the
    // road markings. Entries can't be reordered without renumbering the #elif chain; a new one
    // goes at the end with a matching branch. Slot 0 only holds the place of the plain look.
    static const char* const kNames[] = {
        "",       "checker", "stripes", "hazard", "asphalt", "grass", "dirt", "grid",
        "arrows", "wood",    "brick",   "metal",  "water",   "glow",  "snow", "lava"};
    // Starts at 1 because 0 is the answer for no match, not a name to look for.
    for (int i = 1; i < static_cast<int>(sizeof kNames / sizeof kNames[0]); ++i)
        if (std::strcmp(name, kNames[i]) == 0) return i;
    // A few other names a level may use for the same looks.
    if (std::strcmp(name, "road") == 0) return 4;
    // The aliases return bare numbers, so they must follow any change to the table's order: here 1
    // is checker.
    if (std::strcmp(name, "finish") == 0) return 1;
    if (std::strcmp(name, "boost") == 0 || std::strcmp(name, "arrow") == 0) return 8;
    if (std::strcmp(name, "sand") == 0) return 6;
    // An unknown name is no error: the surface is drawn in its plain colour.
    return 0;
}

// The ghost car's see-through shell: lit once per vertex as the scene is (its fill light, the
// sun without shadow, the fog), with a rim that brightens and thickens the parts seen edge-on
// so the car's outline reads. The fragment stage only writes what the vertices worked out: a
// software rasteriser spends its time per pixel, and a tinted ghost needs no pixel detail.
const char* const kGhostVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aTint;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec2 uFog;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 base = uColor.rgb * aTint;
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 ambient = (mix(uGround, uSkyZenith, n.y * 0.5 + 0.5) * 0.45 + uSkyHorizon * 0.15) * uAmbient;
    vec3 lit = base * (ambient + uSunColor * ndl);
    vec3 toEye = uCamPos - w.xyz;
    float edge = 1.0 - abs(dot(n, normalize(toEye)));
    float rim = edge * edge;
    lit += base * rim * 0.5;
    lit = mix(lit, 0.8 + 0.2 * (1.0 - exp(-(lit - 0.8) * 5.0)), step(0.8, lit));
    float fog = smoothstep(uFog.x, uFog.y, length(toEye)) * 0.85;
    vColor = vec4(mix(lit, uFogColor, fog), uColor.a + (1.0 - uColor.a) * rim * 0.5);
    gl_Position = uViewProj * w;
}
)";

// Passes the interpolated colour through, alpha included, so the shell shows what is behind it
// only with blending on. The rim raises alpha halfway to opaque at most: with uColor.a = 0.4, a
// part seen face-on stays at 0.4 and one seen edge-on reaches 0.4 + 0.6 * 0.5 = 0.7. In
// kGhostVertex uFog holds the distances where fog starts and ends, while the scene shader's uFog
// is a factor and an offset; the same values can't be given to both.
const char* const kGhostFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace sw::shaders
