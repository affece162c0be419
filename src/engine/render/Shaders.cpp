/*
 * Holds the GLSL sources as string pieces and joins them into linked programs. GlProgram::Build
 * passes each stage's pieces to Compile, which puts the version line in front, then links the two
 * stages and keeps the program id only on success. Fragment sources that call Fog need the fog
 * piece ahead of them, because it declares the function and the camera and fog uniforms. Vertex
 * stages other than the sky and the overlay pass on a world position, from which their fragment
 * stages measure the fog distance.
 */
#include "engine/render/Shaders.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Fog and its colour are shared by everything drawn in the scene, so the far end of every pipe melts
// into the sky's horizon colour the same way. Programs that fog put this piece before their own.
const char* const kFogShaderPiece = R"(
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
vec3 Fog(vec3 color, vec3 world) {
    float d = distance(world, uCameraPosition);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    return mix(color, uFogColor, f * f * (3.0 - 2.0 * f));
}
)";

// The four model columns are put together into one matrix per instance. For a scale of 2 along x,
// the normal (1, 0, 0) is divided by 4 and multiplied by 2, giving 0.5, the inverse scale; its
// length is wrong on purpose, as the fragment stage normalizes it. The shortcut needs
// perpendicular model axes, and the small minimum avoids dividing by zero when an axis is scaled
// to nothing.
const char* const kSceneVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of a rotation times a scale is the rotation over the scale: dividing by
    // the squared axis lengths gets there without a matrix inverse per vertex.
    mat3 m = mat3(model);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(scale2, vec3(1e-12)));
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Goes ahead of the scene fragment source, whose #ifdef tests it. The newline is needed: pieces
// are joined as they are, and a directive must end its line.
const char* const kSolidPiece = "#define SOLID\n";

// Needs the fog piece first, also for uCameraPosition and uFogColor in the lighting. The light
// direction is used as given, so the caller must supply a unit vector. Normals are flipped on back
// faces, which lights both sides of a surface. The ambient factor runs from 0.78 for a face turned
// straight down to 1.08 for one turned straight up. Fog comes last, over the lit colour, and
// leaves alpha alone.
const char* const kSceneFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
uniform int uTextured;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
#ifdef SOLID
    // Opaque plain colour: nothing to sample and nothing to discard, so the rasteriser can test depth
    // before it shades and skip the hidden pixels.
    vec4 base = vColor;
#else
    // Most things are plain colour: sampling the white pixel for them costs a software rasteriser
    // dearly.
    vec4 base = uTextured != 0 ? vColor * texture(uImage, vUv) : vColor;
    if (base.a < 0.004) discard;
#endif
    vec3 color = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        vec3 toEye = normalize(uCameraPosition - vWorld);
        float shine = pow(max(dot(n, normalize(toEye - uLightDirection)), 0.0), 40.0);
        // The ambient light comes from the sky: faces turned up get more of it than faces turned
        // down, so a round pipe shades from its lit top to a darker underside along its whole length.
        // A rim of the fog's colour where a surface turns away from the eye sets shapes off the sky.
        vec3 ambient = uAmbient * (0.78 + 0.3 * (n.y * 0.5 + 0.5));
        float rim = 1.0 - max(dot(n, toEye), 0.0);
        color = color * (ambient + uLightColor * diffuse) + uLightColor * (0.35 * shine) +
                uFogColor * (0.12 * rim * rim * rim);
    }
    oColor = vec4(Fog(color, vWorld), base.a);
}
)";

// Needs no vertex buffer: vertex 31 is corner 1 of cell 5, which is column 1, row 1, and lands at
// x = 2/4 * 2 - 1 = 0 and y = 1/96 * 2 - 1, about -0.98. Changing the grid means changing
// kSkyVertexCount too. Depth ends up at exactly 1, so against a buffer cleared to 1 the sky passes
// only a depth test that admits equal values. The six vertices of a cell compute the same highest
// value, so a cell is dropped whole. Without a view, height runs from 0 at the bottom to 1 at the
// top.
const char* const kSkyVertexShader = R"(
// A grid of kColumns x kRows cells over the screen (kSkyVertexCount in Shaders.h counts its vertices),
// six vertices a cell, coloured per vertex: the gradient changes slowly enough to be interpolated, and
// the pixels then cost next to nothing.
const int kColumns = 4;
const int kRows = 96;
uniform int uHasView;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalfFov;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec3 vColor;
vec2 CornerNdc(int cell, int cx, int cy) {
    return vec2(float(cell % kColumns + cx) / float(kColumns), float(cell / kColumns + cy) / float(kRows)) * 2.0 - 1.0;
}
float Height(vec2 ndc) {
    if (uHasView == 0) return ndc.y * 0.5 + 0.5;
    return normalize(uForward + ndc.x * uTanHalfFov.x * uRight + ndc.y * uTanHalfFov.y * uUp).y;
}
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID % 6;
    // Two triangles: (0, 0) (1, 0) (1, 1) and (0, 0) (1, 1) (0, 1).
    int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 ndc = CornerNdc(cell, cx, cy);
    vColor = mix(uHorizon, uZenith, smoothstep(0.0, 0.6, Height(ndc)));
    // At the far plane, so that the sky only fills what the scene left uncovered.
    gl_Position = vec4(ndc, 1.0, 1.0);
    // A cell whose corners all look at or below the horizon is the horizon colour throughout, which
    // the picture was cleared to: it is dropped (beyond the far plane), and its pixels cost nothing.
    float highest = max(max(Height(CornerNdc(cell, 0, 0)), Height(CornerNdc(cell, 1, 0))),
                        max(Height(CornerNdc(cell, 0, 1)), Height(CornerNdc(cell, 1, 1))));
    if (highest <= 0.0) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
}
)";

// No fog here: the gradient already ends in the horizon colour that distant things fade to.
const char* const kSkyFragmentShader = R"(
in vec3 vColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor, 1.0);
}
)";

// Ribbon points arrive in world space, so there is no model matrix and the position doubles as the
// fog position.
const char* const kRibbonVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog changes only the colour; alpha passes through, so a ribbon's own fading still works at a
// distance.
const char* const kRibbonFragmentShader = R"(
in vec3 vWorld;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vec4(Fog(vColor.rgb, vWorld), vColor.a);
}
)";

// The corner is spread along the camera's right and up axes in world space, which turns the quad
// towards the viewer without a matrix per particle. With corners at plus and minus 0.5, the w
// component is the quad's full width.
const char* const kParticleVertexShader = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 aCenterSize;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vWorld;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aCenterSize.xyz + (aCorner.x * uRight + aCorner.y * uUp) * aCenterSize.w;
    vWorld = world;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The radius r is 1 at the middle of an edge when corners lie at plus and minus 0.5, and about
// 1.41 at a corner. Alpha is full up to 0.55, half at 0.775 and zero from 1 on, so the quad's
// corners are discarded and a round spot remains.
const char* const kParticleFragmentShader = R"(
in vec3 vWorld;
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a < 0.004) discard;
    oColor = vec4(Fog(vColor.rgb, vWorld), a);
}
)";

// Maps pixels to clip space with the origin at the lower left: on an 800 by 600 screen, (0, 0)
// becomes (-1, -1) and (400, 300) becomes (0, 0).
const char* const kOverlayVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The image is sampled for plain colours as well, so those need a white texel bound to come out
// unchanged.
const char* const kOverlayFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uImage;
out vec4 oColor;
void main() {
    oColor = vColor * texture(uImage, vUv);
}
)";

namespace {

// GL joins the pieces in order as one source, so a piece can use only what an earlier one
// declared. The null length array means each piece must be null-terminated.
bool Compile(GLuint shader, std::initializer_list<const char*> pieces, std::string* error) {
    // Every program is GLSL 3.30; the version line must open the first piece.
    std::vector<const char*> sources{"#version 330 core\n"};
    sources.insert(sources.end(), pieces.begin(), pieces.end());
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator and may be 0 when there is no log; keeping at
    // least one zero byte makes the text a valid, possibly empty, string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = log.data();
    return false;
}

}  // namespace

GlProgram::~GlProgram() {
    // Id 0 means nothing was built or the build failed, and then no GL call is made.
    if (m_id != 0) glDeleteProgram(m_id);
}

// Stops at the first stage that fails, so the error text describes one problem, and the fragment
// stage is not compiled once the vertex stage has failed. Both shader objects are deleted on
// success and failure alike.
bool GlProgram::Build(const char* name, std::initializer_list<const char*> vertexPieces,
                      std::initializer_list<const char*> fragmentPieces, std::string* error) {
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    std::string log;
    bool ok = true;
    if (!Compile(vertex, vertexPieces, &log)) {
        if (error) *error = std::string(name) + " vertex shader: " + log;
        ok = false;
    } else if (!Compile(fragment, fragmentPieces, &log)) {
        if (error) *error = std::string(name) + " fragment shader: " + log;
        ok = false;
    }
    if (ok) {
        m_id = glCreateProgram();
        glAttachShader(m_id, vertex);
        glAttachShader(m_id, fragment);
        glLinkProgram(m_id);
        // Counted before the status is known, so a link that fails counts too.
        ++m_links;
        GLint linked = GL_FALSE;
        glGetProgramiv(m_id, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(m_id, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
            glGetProgramInfoLog(m_id, static_cast<GLsizei>(text.size()), nullptr, text.data());
            if (error) *error = std::string(name) + " program: " + text.data();
            glDeleteProgram(m_id);
            // Back to 0, so the destructor does not delete the program a second time.
            m_id = 0;
            ok = false;
        }
    }
    // Shaders attached to a live program are only marked here; GL frees them when the program
    // goes, so the linked program keeps working.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return ok;
}

}  // namespace engine
