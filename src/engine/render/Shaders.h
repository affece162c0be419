// The GLSL programs of the OpenGL renderer and the small helper that builds them. Internal to the GL
// backend: include only from its sources (it pulls in the GL headers).
//
// Attribute locations are fixed in the sources, so every vertex array can be set up without asking:
// 0 position, 1 normal (or the ribbon's colour, or the overlay's uv), 2 uv (the overlay's colour),
// 3..6 the instance's model matrix columns (or the particle's centre and size in 3), 7 the instance's
// colour.
#pragma once

#include <initializer_list>
#include <string>

#include <epoxy/gl.h>

namespace engine {

/// The fog function Fog(color, worldPosition) and its uniforms, to put before a fragment shader's
/// own source.
extern const char* const kFogShaderPiece;
/// Models and sprites: instanced, lit by one directional light and ambient light, fogged.
extern const char* const kSceneVertexShader;
extern const char* const kSceneFragmentShader;
/// Put before the scene's fragment pieces: the program for opaque, untextured batches.
extern const char* const kSolidPiece;
/// The sky: a gradient from the horizon up, at the far plane, from kSkyVertexCount vertices and no
/// buffers; it leaves out the cells at or below the horizon, for a picture cleared to that colour.
inline constexpr int kSkyVertexCount = 4 * 96 * 6;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
/// Trail ribbons: coloured triangles, fogged.
extern const char* const kRibbonVertexShader;
extern const char* const kRibbonFragmentShader;
/// Particles: instanced soft round quads that face the camera, fogged.
extern const char* const kParticleVertexShader;
extern const char* const kParticleFragmentShader;
/// The interface: pixels of the screen, an image times a colour.
extern const char* const kOverlayVertexShader;
extern const char* const kOverlayFragmentShader;

/// One linked program. Not copyable; the GL context must be current while it is built, used and
/// destroyed.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles each stage from its pieces, in order, after a version line, and links; on failure
    /// *error names the program and stage and gives the driver's log.
    bool Build(const char* name, std::initializer_list<const char*> vertexPieces,
               std::initializer_list<const char*> fragmentPieces, std::string* error);
    void Use() const { glUseProgram(m_id); }
    /// The location of a uniform (-1, which GL ignores, when the program has none of that name).
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_id, name); }
    GLuint Id() const { return m_id; }
    /// Times this program was linked (a successful Build links once).
    int Links() const { return m_links; }

private:
    GLuint m_id = 0;
    int m_links = 0;
};

}  // namespace engine
