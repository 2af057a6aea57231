/*
 * Holds the vertex and fragment sources of three programs: lit meshes, 2D lists and particles.
 * Within a pair, the vertex outputs and fragment inputs must agree in name and type, or the link
 * fails. Attribute locations are fixed in the sources, so the vertex setup has to use the same
 * numbers. The lit and 2D shaders treat texels as already premultiplied and premultiply just the
 * vertex colour, while the particle shader treats both as straight and multiplies by alpha at the
 * end.
 */
#pragma once

// GLSL ES 3.00 sources of the GL renderer's programs. Colours leave every fragment shader
// premultiplied by alpha; blending is glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA).

namespace engine::shaders {

// Lit meshes, instanced: per-instance model matrix (attributes 3..6) and colour (7).
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix is the inverse transpose times the determinant: right for any scale.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactor * aNormal * sign(dot(m[0], cross(m[1], m[2])));
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uUnlit;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
    if (uUnlit != 0) {
        fragColor = albedo;
        return;
    }
    vec3 n = normalize(vNormal);
    // Slightly wrapped diffuse and a sky/ground ambient keep the shadow side soft and pastel.
    float diffuse = max((dot(n, uToLight) + 0.25) / 1.25, 0.0);
    vec3 ambient = uAmbient * mix(0.75, 1.15, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uEye - vWorld);
    vec3 halfway = uToLight + toEye;
    float specular = 0.0;
    if (dot(halfway, halfway) > 1e-6 && dot(n, uToLight) > 0.0) {
        specular = pow(max(dot(n, normalize(halfway)), 0.0), 32.0) * 0.25;
    }
    vec3 lit = albedo.rgb * (ambient + uLightColor * diffuse) + uLightColor * specular * albedo.a;
    fragColor = vec4(lit, albedo.a);
}
)";

// 2D lists: positions in list units mapped by uMvp; colours straight alpha in, premultiplied out.
// Per vertex: the shade (0 solid, 1 textured, 2 distance-field text), the outline colour and width.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aShade;
layout(location = 5) in float aOutlineWidth;
uniform mat4 uMvp;
uniform float uEdge; // distance value on the glyph edge
out vec2 vPosition;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
flat out int vShade;
out float vOutlineEdge;
void main() {
    vPosition = aPosition;
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    vOutlineColor = vec4(aOutlineColor.rgb * aOutlineColor.a, aOutlineColor.a);
    vShade = int(aShade + 0.5);
    vOutlineEdge = uEdge * (1.0 - aOutlineWidth);
    gl_Position = uMvp * vec4(aPosition, 0.0, 1.0);
}
)";

// The clip is half-open: x0 and y0 are inside, x1 and y1 outside, so two rectangles sharing an
// edge never both draw a pixel on it. For text, the texel's alpha is a distance that grows towards
// the inside of the glyph. The floor of 0.002 on aa keeps the two smoothstep edges apart where the
// distance is flat. The outline width is a fraction of uEdge: with uEdge 0.5 and width 0.5 the
// outline ends at distance 0.25, and width 0 takes the early return.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vPosition;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
flat in int vShade;
in float vOutlineEdge;
uniform sampler2D uTexture;
uniform vec4 uClip;  // x0, y0, x1, y1 in list units
uniform float uEdge;
out vec4 fragColor;
void main() {
    if (vPosition.x < uClip.x || vPosition.y < uClip.y || vPosition.x >= uClip.z || vPosition.y >= uClip.w) {
        discard;
    }
    if (vShade == 0) {
        fragColor = vColor;
        return;
    }
    vec4 texel = texture(uTexture, vUv);
    if (vShade == 1) {
        fragColor = texel * vColor;
        return;
    }
    float d = texel.a;
    float aa = max(fwidth(d) * 0.75, 0.002);
    float fill = smoothstep(uEdge - aa, uEdge + aa, d);
    if (vOutlineEdge >= uEdge - 0.001) {
        fragColor = vColor * fill;
        return;
    }
    float outer = smoothstep(vOutlineEdge - aa, vOutlineEdge + aa, d);
    fragColor = mix(vOutlineColor, vColor, fill) * outer;
}
)";

// Particles: instanced camera-facing quads made from gl_VertexID (a strip of four corners) and
// per-instance centre + rotation (0), size (1) and straight colour (2). uRight and uUp are the
// camera's world axes.
inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 aCenterRotation;
layout(location = 1) in vec4 aSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) - 0.5;
    float c = cos(aCenterRotation.w);
    float s = sin(aCenterRotation.w);
    // Sized along the quad's own axes, then turned about the view axis.
    vec2 q = corner * aSize.xy;
    vec2 p = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
    vec3 world = aCenterRotation.xyz + uRight * p.x + uUp * p.y;
    vUv = corner + 0.5;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uRound;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uRound != 0) {
        float d = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, d);
    }
    // Premultiplied; an additive particle keeps alpha 0 so the blend adds it.
    fragColor = vec4(c.rgb * c.a, uAdditive != 0 ? 0.0 : c.a);
}
)";

} // namespace engine::shaders
