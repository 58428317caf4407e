/*
 * Holds the GLSL sources, as raw strings, for meshes, their shadow map, the backdrop, effects and
 * the UI. Each vertex shader feeds its fragment shader through out and in variables that must
 * agree in name and type. Attribute locations are fixed in the text, so the vertex and instance
 * layouts have to follow them, and uniforms are found by name: the mesh pass gets -1 for a name
 * that is gone, and GL silently ignores values set there. LIGHTING and UI_KIND need a value
 * defined ahead of the text because #if compares them, while the other switches only need to
 * exist.
 */
#include "engine/render/gl/shaders.h"

namespace engine::render::shaders {

// Meshes: lit (hemisphere ambient, one directional light with a shadow map, a soft
// highlight), unlit, or lit with a rim; colour = texture x vertex colour x instance tint.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
  // The model's bottom row is 0 0 0 1 for any placement; a 1 in its first entry marks the pass
  // that draws the back faces of a surface lit on both faces: their normals turn round.
  float backFaces = aModel0.w;
  mat4 model = mat4(vec4(aModel0.xyz, 0.0), aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // Inverse-transpose of a rotation-and-scale matrix without an inverse: M S^-2.
  vec3 invScale2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12),
                        1.0 / max(dot(m[2], m[2]), 1e-12));
  vNormal = m * (aNormal * invScale2) * (1.0 - 2.0 * backFaces);
  vWorld = world.xyz;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor * aTint;
  // The light's projection is orthographic: w is 1, so the fragment needs no divide.
  vShadow = (uShadowMatrix * world).xyz;
  gl_Position = uViewProj * world;
}
)";

// Light adds up in a fixed order: ambient, diffuse and highlight, then rim, emission and last fog,
// so fog also hides glow. Shadow strength scales the light's share alone: at 0.6 a fully shadowed
// pixel keeps 0.4 of the diffuse and highlight and all of its ambient. Glossiness 0.5 gives an
// exponent of 82, and the step removes highlights on faces turned from the light. Fog from 20 to
// 60 units covers a quarter of the colour at distance 30; the 1e-3 floor prevents a division by
// zero when start equals end. Points outside the shadow map count as lit.
const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uCutoff;
uniform vec2 uGlossSpec;
uniform vec3 uEmission;
uniform vec4 uRim;              // rgb colour, a width
uniform vec4 uFog;              // start, end
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;

#ifdef SHADOWS
float shadowLight() {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One tap of the hardware 2x2 compare on a coarse map: the same soft edge as several taps on
  // a fine map, at a quarter of the sampling a software rasterizer pays per pixel.
  return texture(uShadowMap, p);
}
#endif

// Built in variants (defines): CUTOUT discards, SHADOWS samples the map, FOG blends the
// distance, DOUBLE_SIDED lights back faces (blended surfaces), LIGHTING 0 lit / 1 unlit / 2 rim lit. A software rasterizer runs every branch of a
// shader, so what a surface does not use is left out rather than skipped at run time.
void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
#ifdef CUTOUT
  // Only the cut-out variant discards: elsewhere the depth test can run before shading.
  if (base.a < uCutoff) discard;
#endif
  vec3 color = base.rgb;
#if LIGHTING != 1
  vec3 n = normalize(vNormal);
#ifdef DOUBLE_SIDED
  // Only blended surfaces drawn without culling see their back faces here (a software
  // rasterizer pays for the flip in every pixel of the surfaces that never need it; opaque ones
  // draw their back faces in a pass of their own).
  if (!gl_FrontFacing) n = -n;
#endif
  float ndl = max(dot(n, uToLight), 0.0);
#ifdef SHADOWS
  float lit = 1.0 - uShadowStrength * (1.0 - shadowLight());
#else
  float lit = 1.0;
#endif
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 h = normalize(uToLight + v);
  float shininess = mix(4.0, 160.0, uGlossSpec.x);
  float specular = pow(max(dot(n, h), 0.0), shininess) * uGlossSpec.y * step(0.0, dot(n, uToLight));
  color = base.rgb * (ambient + uLightColor * ndl * lit) + uLightColor * specular * lit;
#if LIGHTING == 2
  float edge = 1.0 - max(dot(n, v), 0.0);
  color += uRim.rgb * smoothstep(1.0 - uRim.a, 1.0, edge);
#endif
#endif
  color += uEmission;
#ifdef FOG
  float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  color = mix(color, uFogColor, f);
#endif
  fragColor = vec4(color, base.a);
}
)";

// Reads the instance matrix from the same locations, 4 to 7, as the surface shader, so one vertex
// array and one bindInstances serve both passes. The matrix is used whole here, without the
// surface shader's handling of the first column's w. That entry must therefore be 0, as in the
// instances renderShadows uploads: with a back-face mark of 1, the local x would be added to the
// world w, and a vertex at x = 2 would get w = 3 instead of 1. The tint at location 8 is bound
// with the rest but not read.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The depth that later shadow lookups compare against comes from the rasterizer, as the shader
// does not write gl_FragDepth. The colour is a constant that carries nothing. There is no discard
// and no texture read either, so a cut-out surface casts the shadow of its whole triangles, holes
// included.
const char* const kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The place around the court: sky, stadium lights, stands and a dark floor beyond, from
// the view direction alone (one triangle over the whole view).
const char* const kBackdropVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kBackdropFragment = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uDetail;
layout(location = 0) out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
void main() {
  vec3 d = normalize(vDir);
  float e = d.y;
  float az = atan(d.x, d.z);
  vec3 c = e > 0.0 ? mix(uHorizon, uTop, pow(clamp(e / 0.6, 0.0, 1.0), 0.7))
                   : mix(uHorizon, uBottom, clamp(-e / 0.25, 0.0, 1.0));
  if (uDetail > 0.0) {
    // Stands: a band above the horizon behind a dark wall of boards; spectators as speckles.
    float wall = smoothstep(-0.02, 0.0, e) * (1.0 - smoothstep(0.035, 0.04, e));
    float stands = smoothstep(0.035, 0.045, e) * (1.0 - smoothstep(0.2, 0.26, e));
    vec2 cell = vec2(floor(az * 220.0), floor(e * 300.0));
    float person = step(0.4, hash(cell));
    vec3 shirt = mix(vec3(0.5, 0.22, 0.2), vec3(0.22, 0.3, 0.55), hash(cell + 7.0)) * (0.6 + 0.4 * hash(cell + 3.0));
    vec3 seats = uBottom * 1.2;
    c = mix(c, mix(seats, shirt, person * 0.7), stands * 0.9 * uDetail);
    c = mix(c, uBottom * 0.7, wall * uDetail);
    // Flood lights on the rim of the stadium roof.
    float row = exp(-pow((e - 0.3) * 40.0, 2.0));
    float lamps = pow(max(cos(az * 9.0), 0.0), 40.0);
    c += vec3(1.0, 0.95, 0.8) * row * lamps * 1.2 * uDetail;
  }
  fragColor = vec4(c, 1.0);
}
)";

// Particles and trails: world-space vertices built on the CPU, textured or a soft dot.
const char* const kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Only shape 0 samples the texture; the others work from the coordinates alone. Shape 1 maps them
// from 0..1 to -1..1 and takes the distance from the centre: 0 at (0.5, 0.5), 1 at the middle of a
// side and about 1.41 in a corner. Any other value counts as a ribbon, where just v matters, so u
// may run along its length freely. Shaping changes alpha and leaves the colour alone, so the
// output is not premultiplied by it. Alpha up to 0.002, about half a step of an 8-bit channel, is
// discarded.
const char* const kEffectFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uShape;  // 0 textured, 1 soft dot, 2 soft across a ribbon
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uShape == 0) c *= texture(uTexture, vUv);
  else if (uShape == 1) {
    float r = length(vUv * 2.0 - 1.0);
    c.a *= smoothstep(1.0, 0.35, r);
  } else {
    c.a *= smoothstep(1.0, 0.3, abs(vUv.y * 2.0 - 1.0));
  }
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

// The UI: every panel, icon, image and glyph is a quad whose pixels come from a signed
// distance (shape or glyph), then fill, gradient, border, clip and group alpha. Built three
// ways (UI_KIND): 0 plain shapes and images, 1 icons, 2 glyphs.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aColor2;
layout(location = 5) in vec4 aBorderColor;
layout(location = 6) in vec4 aBox;      // half width, half height, corner radius, border
layout(location = 7) in vec4 aStyle;    // shape (glyphs >= 100), gradient, fill method (+8 textured), fill origin
layout(location = 8) in vec4 aExtra;    // fill amount, softness, clockwise, glyph scale / outline
layout(location = 9) in vec4 aClip;     // x, y, width, height in canvas pixels (width < 0: none)
uniform mat4 uPixelsToClip;
out vec2 vPos;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
out vec4 vBorderColor;
flat out vec4 vBox;
flat out vec4 vStyle;
flat out vec4 vExtra;
flat out vec4 vClip;
void main() {
  vPos = aPos;
  vLocal = aLocal;
  vUv = aUv;
  vColor = aColor;
  vColor2 = aColor2;
  vBorderColor = aBorderColor;
  vBox = aBox;
  vStyle = aStyle;
  vExtra = aExtra;
  vClip = aClip;
  gl_Position = uPixelsToClip * vec4(aPos, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vPos;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
in vec4 vColor2;
in vec4 vBorderColor;
flat in vec4 vBox;
flat in vec4 vStyle;
flat in vec4 vExtra;
flat in vec4 vClip;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
uniform float uAtlasSpread;
uniform sampler2D uImage;
layout(location = 0) out vec4 fragColor;

const float PI = 3.14159265;

float sdRoundBox(vec2 p, vec2 b, float r) {
  r = min(r, min(b.x, b.y));
  vec2 q = abs(p) - b + r;
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}
float sdBox(vec2 p, vec2 b) { return sdRoundBox(p, b, 0.0); }
float sdEllipse(vec2 p, vec2 b) {
  // Scaled-circle distance: exact for circles, close enough for the UI's ellipses.
  return (length(p / b) - 1.0) * min(b.x, b.y);
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float sdStar5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdHeart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  vec2 a = p - vec2(0.0, 1.0), b = p - 0.5 * max(p.x + p.y, 0.0);
  return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
float sdArc(vec2 p, float r, float th, float from, float to) {
  float a = atan(p.y, p.x);
  float ringD = abs(length(p) - r) - th;
  if (a >= from && a <= to) return ringD;
  vec2 e0 = r * vec2(cos(from), sin(from)), e1 = r * vec2(cos(to), sin(to));
  return min(length(p - e0), length(p - e1)) - th;
}

#if UI_KIND == 1
// Icons are drawn in a unit box (-1..1 across the shorter side); the result is in those units.
float iconDistance(int shape, vec2 q) {
  if (shape == 3) return sdTriangle(q, vec2(-0.9, -0.8), vec2(0.0, 0.85), vec2(0.9, -0.8));
  if (shape == 4) return min(sdSegment(q, vec2(-0.7, 0.0), vec2(-0.2, -0.55)), sdSegment(q, vec2(-0.2, -0.55), vec2(0.75, 0.6))) - 0.16;
  if (shape == 5) return min(sdSegment(q, vec2(-0.65, -0.65), vec2(0.65, 0.65)), sdSegment(q, vec2(-0.65, 0.65), vec2(0.65, -0.65))) - 0.16;
  if (shape == 6) return min(sdBox(q, vec2(0.8, 0.17)), sdBox(q, vec2(0.17, 0.8)));
  if (shape == 7) return sdStar5(q + vec2(0.0, 0.08), 0.95, 0.45);
  if (shape == 8) return sdHeart(q * 0.6 + vec2(0.0, 0.55)) / 0.6;
  if (shape == 9) return min(sdBox(q - vec2(-0.38, 0.0), vec2(0.2, 0.75)), sdBox(q - vec2(0.38, 0.0), vec2(0.2, 0.75)));
  if (shape == 10) return sdTriangle(q, vec2(-0.6, -0.8), vec2(-0.6, 0.8), vec2(0.8, 0.0));
  if (shape == 11) {
    float a = atan(q.y, q.x);
    float teeth = smoothstep(-0.2, 0.2, cos(a * 8.0)) * 0.18;
    float outer = length(q) - (0.72 + teeth);
    return max(outer, -(length(q) - 0.3));
  }
  if (shape == 12) return min(sdBox(q - vec2(-0.25, 0.0), vec2(0.5, 0.16)), sdTriangle(q, vec2(0.15, -0.6), vec2(0.15, 0.6), vec2(0.9, 0.0)));
  if (shape == 13) return max(length(q) - 0.95, -(abs(length(q) - 0.72) - 0.06));
  if (shape == 14) return min(sdRoundBox(q - vec2(0.0, -0.3), vec2(0.7, 0.55), 0.12), sdArc(q - vec2(0.0, 0.25), 0.42, 0.12, 0.0, PI));
  if (shape == 15) return min(sdTriangle(q, vec2(-0.95, 0.05), vec2(0.0, 0.9), vec2(0.95, 0.05)), sdBox(q - vec2(0.0, -0.4), vec2(0.6, 0.48)));
  if (shape == 16) {
    float body = min(sdBox(q - vec2(-0.55, 0.0), vec2(0.2, 0.28)), sdTriangle(q, vec2(-0.45, 0.0), vec2(0.1, 0.7), vec2(0.1, -0.7)));
    float waves = min(sdArc(q - vec2(0.1, 0.0), 0.45, 0.07, -0.8, 0.8), sdArc(q - vec2(0.1, 0.0), 0.75, 0.07, -0.8, 0.8));
    return min(body, waves);
  }
  if (shape == 17) {
    float cup = max(length(q - vec2(0.0, 0.35)) - 0.6, q.y - 0.8);
    float stem = sdBox(q - vec2(0.0, -0.35), vec2(0.12, 0.3));
    float base = sdRoundBox(q - vec2(0.0, -0.75), vec2(0.45, 0.12), 0.05);
    vec2 hq = vec2(abs(q.x), q.y) - vec2(0.55, 0.4);
    float handles = max(abs(length(hq) - 0.22) - 0.06, -hq.x);
    return min(min(cup, stem), min(base, handles));
  }
  if (shape == 18) {
    float box = sdRoundBox(q - vec2(0.0, -0.25), vec2(0.8, 0.6), 0.06);
    float lid = sdRoundBox(q - vec2(0.0, 0.45), vec2(0.9, 0.16), 0.05);
    float ribbon = sdBox(q - vec2(0.0, -0.05), vec2(0.12, 0.8));
    float bow = min(length(q - vec2(-0.25, 0.75)) - 0.2, length(q - vec2(0.25, 0.75)) - 0.2);
    // A gap on either side of the ribbon shows it in the icon's single colour.
    return min(max(min(box, lid), -(abs(q.x) - 0.2)), min(ribbon, bow));
  }
  return 1.0;
}
#endif

float fillKeep(int method, int origin, bool clockwise, float amount, vec2 uv) {
  if (method == 0 || amount >= 1.0) return 1.0;
  if (amount <= 0.0) return 0.0;
  if (method == 1) return origin == 0 ? step(uv.x, amount) : step(1.0 - amount, uv.x);
  if (method == 2) return origin == 0 ? step(uv.y, amount) : step(1.0 - amount, uv.y);
  vec2 c;
  vec2 start;
  float span;
  if (method == 5) {
    c = vec2(0.5);
    span = 2.0 * PI;
    start = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(1, 0) : origin == 2 ? vec2(0, 1) : vec2(-1, 0);
  } else if (method == 4) {
    span = PI;
    c = origin == 0 ? vec2(0.5, 0.0) : origin == 1 ? vec2(0.0, 0.5) : origin == 2 ? vec2(0.5, 1.0) : vec2(1.0, 0.5);
    start = origin == 0 ? vec2(-1, 0) : origin == 1 ? vec2(0, 1) : origin == 2 ? vec2(1, 0) : vec2(0, -1);
    if (!clockwise) start = -start;
  } else {
    span = PI * 0.5;
    c = origin == 0 ? vec2(0.0, 0.0) : origin == 1 ? vec2(0.0, 1.0) : origin == 2 ? vec2(1.0, 1.0) : vec2(1.0, 0.0);
    vec2 a = origin == 0 ? vec2(0, 1) : origin == 1 ? vec2(1, 0) : origin == 2 ? vec2(0, -1) : vec2(-1, 0);
    vec2 b = vec2(a.y, -a.x);
    start = clockwise ? a : b;
  }
  vec2 d = uv - c;
  // Angle swept from `start` in the fill's direction, 0..2pi.
  float cross_ = start.x * d.y - start.y * d.x;
  float ang = atan(cross_, dot(start, d));
  if (clockwise) ang = -ang;
  if (ang < 0.0) ang += 2.0 * PI;
  return step(ang, amount * span + 1e-4);
}

void main() {
  if (vClip.z >= 0.0 && (vPos.x < vClip.x || vPos.y < vClip.y || vPos.x > vClip.x + vClip.z || vPos.y > vClip.y + vClip.w))
    discard;
  int mode = int(vStyle.x + 0.5);
  vec4 color;
#if UI_KIND == 2
  // A glyph: the atlas holds 0.5 + distance / (2 spread) in atlas pixels.
  float sd = (texture(uAtlas, vUv / uAtlasSize).r - 0.5) * 2.0 * uAtlasSpread * vExtra.w;  // screen pixels
  float outline = vBox.w;
  float aa = 0.5 + max(vExtra.y, 0.0);
  float fillA = clamp((sd + aa) / (2.0 * aa), 0.0, 1.0);
  if (outline > 0.0) {
    float outA = clamp((sd + outline + aa) / (2.0 * aa), 0.0, 1.0);
    color = mix(vBorderColor, vColor, fillA);
    color.a = mix(vBorderColor.a * outA, vColor.a, fillA);
  } else {
    color = vec4(vColor.rgb, vColor.a * fillA);
  }
#else
  vec2 b = vBox.xy;
  float radius = vBox.z;
  float border = vBox.w;
  vec2 uv01 = vLocal / (2.0 * b) + 0.5;
  float d;
#if UI_KIND == 1
  float s = min(b.x, b.y);
  d = iconDistance(mode, vLocal / s) * s;
#else
  if (mode == 0) d = sdRoundBox(vLocal, b, radius);
  else if (mode == 1) d = sdEllipse(vLocal, b);
  else {
    float ring = border > 0.0 ? border : 0.16 * min(b.x, b.y);
    d = abs(sdEllipse(vLocal, b) + ring * 0.5) - ring * 0.5;
  }
#endif
  float soft = max(vExtra.y, 0.0);
  float aa = max(fwidth(d), 1e-3) * 0.5 + soft * 0.5;
  float coverage = clamp(0.5 - d / (2.0 * aa), 0.0, 1.0);
  if (soft > 0.0) coverage = 1.0 - smoothstep(-soft, soft * 0.5, d);
  int gradient = int(vStyle.y + 0.5);
  float t = gradient == 1 ? uv01.y : gradient == 2 ? uv01.x : gradient == 3 ? clamp(length(uv01 - 0.5) * 2.0, 0.0, 1.0) : 0.0;
  vec4 fillColor = gradient == 0 ? vColor : mix(vColor, vColor2, t);
  if (vStyle.z >= 7.5) fillColor *= texture(uImage, vUv);
  color = fillColor;
  if (border > 0.0 && mode != 2) {
    float inner = clamp(0.5 - (d + border) / (2.0 * aa), 0.0, 1.0);
    color = mix(vBorderColor, fillColor, inner);
  }
  int method = int(mod(vStyle.z + 0.5, 8.0));
  color.a *= coverage * fillKeep(method, int(vStyle.w + 0.5), vExtra.z > 0.5, vExtra.x, uv01);
#endif
  if (color.a <= 0.002) discard;
  fragColor = color;
}
)";

}  // namespace engine::render::shaders
