#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/GlImages.h"
#include "engine/render/GlOverlay.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shaders.h"

namespace engine {
namespace {

// Meshes not drawn for this many frames are dropped from the GPU (a pipe far behind the runner); one
// drawn again later is uploaded again.
constexpr std::uint64_t kMeshKeepFrames = 120;
constexpr std::uint64_t kMeshSweepEvery = 60;
constexpr GLuint kInstanceFirstAttribute = 3;  // model matrix columns 3..6, colour 7 (see Shaders.h)

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;

    void Release() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vertices) glDeleteBuffers(1, &vertices);
        if (indices) glDeleteBuffers(1, &indices);
        *this = {};
    }
};

// The instance attributes are switched on here and pointed at the frame's instances per draw.
GpuMesh Upload(const Mesh& mesh) {
    std::vector<MeshVertex> interleaved(mesh.positions.size());
    for (std::size_t i = 0; i < interleaved.size(); ++i)
        interleaved[i] = {mesh.positions[i], mesh.normals[i], mesh.uvs[i]};
    GpuMesh gpu;
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(MeshVertex)),
                 interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
    for (GLuint a = kInstanceFirstAttribute; a < kInstanceFirstAttribute + 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

// Points the bound vertex array's instance attributes at instances starting at `first` in `buffer`.
void PointInstances(GLuint buffer, std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
    const std::size_t base = first * sizeof(DrawInstance);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kInstanceFirstAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(DrawInstance, model) + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(kInstanceFirstAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(DrawInstance, color)));
}

// Replaces a stream buffer's contents, growing it as needed. Orphaning the old storage lets the
// driver hand out fresh memory instead of waiting for last frame's draws.
void Stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void SetVec3(const GlProgram& p, const char* name, glm::vec3 v) {
    glUniform3f(p.Uniform(name), v.x, v.y, v.z);
}

void SetMat4(const GlProgram& p, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, &m[0][0]);
}

void SetFog(const GlProgram& p, const DrawView& view, const RenderSettings& settings) {
    SetVec3(p, "uCameraPosition", view.position);
    SetVec3(p, "uFogColor", settings.skyHorizon);
    glUniform2f(p.Uniform("uFogRange"), settings.fogStart, settings.fogEnd);
}

// Puts a program of the scene to use, seen from the view and fading into the fog.
void UseInView(const GlProgram& p, const DrawView& view, const RenderSettings& settings) {
    p.Use();
    SetMat4(p, "uViewProjection", view.viewProjection);
    SetFog(p, view, settings);
}

}  // namespace

struct GlRenderer::State {
    struct CachedMesh {
        std::shared_ptr<const Mesh> data;  // held, so its address names no other mesh meanwhile
        GpuMesh gpu;
        std::uint64_t lastUsed = 0;
        bool valid = false;
    };

    explicit State(const Content& content) : images(content), overlay(images) {}
    ~State() {
        for (GpuMesh& mesh : primitives)
            mesh.Release();
        for (auto& [data, cached] : meshes)
            cached.gpu.Release();
        particleMesh.Release();
        for (GLuint buffer : {instanceBuffer, ribbonBuffer, particleBuffer}) {
            if (buffer) glDeleteBuffers(1, &buffer);
        }
        for (GLuint vao : {emptyVao, ribbonVao}) {
            if (vao) glDeleteVertexArrays(1, &vao);
        }
    }

    std::string description;
    GlImages images;
    GlOverlay overlay;
    GlProgram scene;
    GlProgram solid;  // the scene's program for opaque, untextured batches
    GlProgram sky;
    GlProgram ribbon;
    GlProgram particle;
    std::array<GpuMesh, static_cast<std::size_t>(Geometry::Mesh)> primitives;  // by Geometry
    GpuMesh particleMesh;  // the sprite quad, read as corners, with particle instances
    std::unordered_map<const Mesh*, CachedMesh> meshes;
    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    std::size_t instanceBytes = 0;
    std::vector<DrawInstance> staging;
    std::vector<std::size_t> firsts;  // each batch's first instance in the staging list
    GLuint ribbonVao = 0;
    GLuint ribbonBuffer = 0;
    std::size_t ribbonBytes = 0;
    GLuint particleBuffer = 0;
    std::size_t particleBytes = 0;
    std::uint64_t frame = 0;
    int drawCalls = 0;
    bool errorTold = false;

    bool Init(std::string* error);
    /// Draws every program once, in each state a frame draws it with, into the framebuffer's corner
    /// pixel (which every frame clears), so that no frame pays the driver's first use of one.
    void Warm();
    const GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& data);
    void SweepMeshes();

    // The scene's passes, in the order GlRenderer::DrawScene runs them.
    /// Copies every batch's instances, opaque then blended, into the instance buffer.
    void StageInstances(const DrawList& list);
    void SetSceneLights(const DrawView& view, const RenderSettings& settings);
    void BeginOpaquePass();
    void BeginBlendedPass();
    /// Draws batches whose instances were staged from batch `firstBatch` on.
    void DrawBatches(const std::vector<DrawBatch>& batches, std::size_t firstBatch, bool blended);
    /// One batch, one instanced draw; `inUse` is the program last put to use in this pass.
    void DrawInstanced(const DrawBatch& batch, std::size_t first, bool blended, const GlProgram*& inUse);
    void BeginEffectsPass();
    void DrawRibbons(const DrawList& list, const RenderSettings& settings);
    void DrawParticles(const DrawList& list, const RenderSettings& settings);
};

bool GlRenderer::State::Init(std::string* error) {
    if (!scene.Build("scene", {kSceneVertexShader}, {kFogShaderPiece, kSceneFragmentShader}, error) ||
        !solid.Build("solid", {kSceneVertexShader}, {kSolidPiece, kFogShaderPiece, kSceneFragmentShader},
                     error) ||
        !sky.Build("sky", {kSkyVertexShader}, {kSkyFragmentShader}, error) ||
        !ribbon.Build("trail", {kRibbonVertexShader}, {kFogShaderPiece, kRibbonFragmentShader}, error) ||
        !particle.Build("particle", {kParticleVertexShader}, {kFogShaderPiece, kParticleFragmentShader},
                        error) ||
        !overlay.Init(error)) {
        return false;
    }
    const std::pair<Geometry, ModelShape> shapes[] = {{Geometry::Box, ModelShape::Box},
                                                      {Geometry::Sphere, ModelShape::Sphere},
                                                      {Geometry::Cylinder, ModelShape::Cylinder},
                                                      {Geometry::Diamond, ModelShape::Diamond}};
    for (const auto& [geometry, shape] : shapes)
        primitives[static_cast<std::size_t>(geometry)] = Upload(MakePrimitive(shape));
    primitives[static_cast<std::size_t>(Geometry::Quad)] = Upload(MakeSpriteQuad());
    particleMesh = Upload(MakeSpriteQuad());

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);
    glGenBuffers(1, &particleBuffer);
    glGenBuffers(1, &ribbonBuffer);

    // Particles: the quad's x and y as corners, then centre-and-size and colour per instance.
    glBindVertexArray(particleMesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, particleMesh.vertices);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(MeshVertex)), Offset(0));
    for (GLuint a = kInstanceFirstAttribute; a < kInstanceFirstAttribute + 5; ++a)
        glDisableVertexAttribArray(a);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    const auto particleStride = static_cast<GLsizei>(sizeof(ParticleQuad));
    glEnableVertexAttribArray(3);
    glVertexAttribDivisor(3, 1);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, particleStride, Offset(offsetof(ParticleQuad, position)));
    glEnableVertexAttribArray(7);
    glVertexAttribDivisor(7, 1);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, particleStride, Offset(offsetof(ParticleQuad, color)));

    glGenVertexArrays(1, &ribbonVao);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    const auto ribbonStride = static_cast<GLsizei>(sizeof(RibbonVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ribbonStride, Offset(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ribbonStride, Offset(offsetof(RibbonVertex, color)));
    glBindVertexArray(0);
    Warm();
    return true;
}

void GlRenderer::State::Warm() {
    glViewport(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, images.White());
    const DrawInstance one;
    Stream(instanceBuffer, instanceBytes, &one, sizeof(one));
    const GpuMesh& box = primitives[static_cast<std::size_t>(Geometry::Box)];
    glBindVertexArray(box.vao);
    PointInstances(instanceBuffer, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Opaque plain colour, opaque textured, blended: the scene's three states.
    const std::pair<const GlProgram*, bool> models[] = {{&solid, false}, {&scene, false}, {&scene, true}};
    for (const auto& [program, blend] : models) {
        program->Use();
        SetMat4(*program, "uViewProjection", glm::mat4(1.0f));
        if (blend) glEnable(GL_BLEND);
        glDepthMask(blend ? GL_FALSE : GL_TRUE);
        glDrawElementsInstanced(GL_TRIANGLES, box.indexCount, GL_UNSIGNED_INT, nullptr, 1);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    sky.Use();
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, kSkyVertexCount);
    glDepthFunc(GL_LESS);
    // Trails and particles: blended, depth tested, not written.
    glEnable(GL_BLEND);
    const RibbonVertex corners[] = {{{-1, -1, 0}}, {{3, -1, 0}}, {{-1, 3, 0}}};
    ribbon.Use();
    SetMat4(ribbon, "uViewProjection", glm::mat4(1.0f));
    Stream(ribbonBuffer, ribbonBytes, corners, sizeof(corners));
    glBindVertexArray(ribbonVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    const ParticleQuad quad{{0, 0, 0}, 4.0f, {1, 1, 1, 1}};
    particle.Use();
    SetMat4(particle, "uViewProjection", glm::mat4(1.0f));
    Stream(particleBuffer, particleBytes, &quad, sizeof(quad));
    glBindVertexArray(particleMesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, particleMesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // The interface, over a one-pixel screen.
    overlay.Begin(glm::vec2(1.0f), glm::ivec4(0, 0, 1, 1));
    OverlayQuad panel;
    panel.center = glm::vec2(0.5f);
    panel.size = glm::vec2(1.0f);
    overlay.Quad(panel);
    overlay.End();
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glFinish();
}

const GpuMesh* GlRenderer::State::MeshFor(const std::shared_ptr<const Mesh>& data) {
    // Mesh data never changes once shared (a holder given a new mesh holds new data), so its address
    // is its identity.
    auto [it, added] = meshes.try_emplace(data.get());
    CachedMesh& cached = it->second;
    cached.lastUsed = frame;
    if (!added) return cached.valid ? &cached.gpu : nullptr;
    cached.data = data;
    cached.valid = data->IsValid() && !data->indices.empty();
    if (cached.valid) {
        cached.gpu = Upload(*data);
    } else {
        Log::Warning("a mesh of " + std::to_string(data->VertexCount()) +
                     " vertices not drawn: its lists disagree in length or an index names no vertex");
    }
    return cached.valid ? &cached.gpu : nullptr;
}

void GlRenderer::State::SweepMeshes() {
    if (frame % kMeshSweepEvery != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        CachedMesh& cached = it->second;
        // Dropped when only this cache still holds it, or when it was not drawn for a while.
        if (cached.data.use_count() > 1 && frame - cached.lastUsed < kMeshKeepFrames) {
            ++it;
            continue;
        }
        cached.gpu.Release();
        it = meshes.erase(it);
    }
}

std::unique_ptr<GlRenderer> GlRenderer::Create(Runtime& runtime, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<GlRenderer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!SDL_GL_GetCurrentContext()) return fail("no OpenGL context is current (open a window first)");
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33)
        return fail("OpenGL 3.3 core is needed; the driver offers " +
                    std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
    auto state = std::make_unique<State>(runtime.GetContent());
    std::string why;
    if (!state->Init(&why)) return fail("OpenGL renderer: " + why);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    state->description = std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
    return std::unique_ptr<GlRenderer>(new GlRenderer(runtime, std::move(state)));
}

GlRenderer::GlRenderer(Runtime& runtime, std::unique_ptr<State> state)
    : RenderBackend(runtime, true), m_runtime(runtime), m_gl(std::move(state)) {}

GlRenderer::~GlRenderer() = default;

const std::string& GlRenderer::Description() const {
    return m_gl->description;
}

int GlRenderer::LastDrawCalls() const {
    return m_gl->drawCalls;
}

int GlRenderer::ProgramLinks() const {
    const State& s = *m_gl;
    return s.scene.Links() + s.solid.Links() + s.sky.Links() + s.ribbon.Links() + s.particle.Links() +
           s.overlay.ProgramLinks();
}

std::size_t GlRenderer::MeshesHeld() const {
    return m_gl->meshes.size();
}

void GlRenderer::Draw(const DrawList& list) {
    State& s = *m_gl;
    ++s.frame;
    s.drawCalls = 0;
    const RenderSettings& settings = Settings();
    const glm::ivec2 screen = m_runtime.ScreenSize();
    RenderTarget target = Target();
    if (target.drawableSize.x <= 0 || target.drawableSize.y <= 0)
        target = {screen, {0, 0, screen.x, screen.y}};
    const glm::ivec4 picture = target.picture;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, target.drawableSize.x, target.drawableSize.y);
    glDepthMask(GL_TRUE);
    const bool bars = picture != glm::ivec4(0, 0, target.drawableSize.x, target.drawableSize.y);
    if (bars) {
        glClearColor(settings.barColor.x, settings.barColor.y, settings.barColor.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(picture.x, picture.y, picture.z, picture.w);
    glEnable(GL_SCISSOR_TEST);
    glScissor(picture.x, picture.y, picture.z, picture.w);
    // The picture starts as the sky's horizon colour, so the sky leaves out what is that colour anyway.
    glClearColor(settings.skyHorizon.x, settings.skyHorizon.y, settings.skyHorizon.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);

    if (list.HasView()) {
        DrawScene(list);
    } else {
        DrawSky(list);
    }

    s.overlay.Begin(glm::vec2(screen), picture);
    for (OverlayPass* pass : Overlays())
        pass->Paint(s.overlay);
    s.overlay.End();
    s.drawCalls += s.overlay.DrawCalls();

    // Left on the picture, so that a screenshot of the current viewport is the picture.
    glDisable(GL_SCISSOR_TEST);
    glViewport(picture.x, picture.y, picture.z, picture.w);
    glBindVertexArray(0);
    s.SweepMeshes();
    if (GLenum problem = glGetError(); problem != GL_NO_ERROR && !s.errorTold) {
        s.errorTold = true;
        Log::Error("OpenGL error " + std::to_string(problem) + " while drawing frame " +
                   std::to_string(s.frame) + " (reported once)");
    }
}

void GlRenderer::DrawSky(const DrawList& list) {
    State& s = *m_gl;
    const RenderSettings& settings = Settings();
    const DrawView& view = list.View();
    // At the far plane and after the opaque things, so only the pixels they left are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    s.sky.Use();
    glUniform1i(s.sky.Uniform("uHasView"), list.HasView() ? 1 : 0);
    SetVec3(s.sky, "uForward", view.forward);
    SetVec3(s.sky, "uRight", view.right);
    SetVec3(s.sky, "uUp", view.up);
    glUniform2f(s.sky.Uniform("uTanHalfFov"), view.tanHalfFov.x, view.tanHalfFov.y);
    SetVec3(s.sky, "uZenith", settings.skyZenith);
    SetVec3(s.sky, "uHorizon", settings.skyHorizon);
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, kSkyVertexCount);
    ++s.drawCalls;
    glDepthFunc(GL_LESS);
}

// The scene, in passes: the frame's instances into one buffer, the lights, the opaque batches, the sky
// where they left the picture uncovered, the blended batches, then trails and particles.
void GlRenderer::DrawScene(const DrawList& list) {
    State& s = *m_gl;
    const RenderSettings& settings = Settings();
    s.StageInstances(list);
    s.SetSceneLights(list.View(), settings);
    s.BeginOpaquePass();
    s.DrawBatches(list.Opaque(), 0, false);
    DrawSky(list);
    s.BeginBlendedPass();
    s.DrawBatches(list.Blended(), list.Opaque().size(), true);
    s.BeginEffectsPass();
    s.DrawRibbons(list, settings);
    s.DrawParticles(list, settings);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::State::StageInstances(const DrawList& list) {
    staging.clear();
    firsts.clear();
    for (const std::vector<DrawBatch>* batches : {&list.Opaque(), &list.Blended()}) {
        for (const DrawBatch& batch : *batches) {
            firsts.push_back(staging.size());
            staging.insert(staging.end(), batch.instances.begin(), batch.instances.end());
        }
    }
    Stream(instanceBuffer, instanceBytes, staging.data(), staging.size() * sizeof(DrawInstance));
}

void GlRenderer::State::SetSceneLights(const DrawView& view, const RenderSettings& settings) {
    const glm::vec3 light = glm::length(settings.lightDirection) > 0.0f
                                ? glm::normalize(settings.lightDirection)
                                : glm::vec3(0.0f, -1.0f, 0.0f);
    for (const GlProgram* program : {&solid, &scene}) {
        UseInView(*program, view, settings);
        SetVec3(*program, "uLightDirection", light);
        SetVec3(*program, "uLightColor", settings.lightColor);
        SetVec3(*program, "uAmbient", settings.ambient);
        glUniform1i(program->Uniform("uImage"), 0);
    }
}

void GlRenderer::State::BeginOpaquePass() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Meshes give their front faces counter-clockwise in a left-handed world (x right, y up, z
    // forward); the view's mirror to GL's right-handed eye space turns that to clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::State::BeginBlendedPass() {
    // Over the opaque things and the sky: depth tested, not written.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
}

void GlRenderer::State::DrawBatches(const std::vector<DrawBatch>& batches, std::size_t firstBatch,
                                    bool blended) {
    const GlProgram* inUse = nullptr;
    for (std::size_t i = 0; i < batches.size(); ++i)
        DrawInstanced(batches[i], firsts[firstBatch + i], blended, inUse);
}

void GlRenderer::State::DrawInstanced(const DrawBatch& batch, std::size_t first, bool blended,
                                      const GlProgram*& inUse) {
    const GpuMesh* mesh = nullptr;
    if (batch.geometry == Geometry::Mesh) {
        if (batch.mesh) mesh = MeshFor(batch.mesh);
    } else {
        mesh = &primitives[static_cast<std::size_t>(batch.geometry)];
    }
    if (!mesh || batch.instances.empty()) return;
    const GLuint image = images.Get(batch.image);
    const bool textured = image != images.White();
    // An opaque batch's colours have full alpha: without a texture it can never discard.
    const GlProgram* program = !blended && !textured ? &solid : &scene;
    if (program != inUse) {
        program->Use();
        inUse = program;
    }
    glBindVertexArray(mesh->vao);
    PointInstances(instanceBuffer, first);
    glBindTexture(GL_TEXTURE_2D, image);
    glUniform1i(program->Uniform("uTextured"), textured ? 1 : 0);
    glUniform1i(program->Uniform("uLit"), batch.lit ? 1 : 0);
    if (blended) {
        // Glows add light: they brighten what lies behind them and never darken it.
        if (batch.additive) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    if (batch.twoSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    ++drawCalls;
}

void GlRenderer::State::BeginEffectsPass() {
    // Trails and particles: blended, seen from both sides, over what is already there.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::State::DrawRibbons(const DrawList& list, const RenderSettings& settings) {
    if (list.Ribbons().empty()) return;
    const DrawView& view = list.View();
    UseInView(ribbon, view, settings);
    Stream(ribbonBuffer, ribbonBytes, list.Ribbons().data(), list.Ribbons().size() * sizeof(RibbonVertex));
    glBindVertexArray(ribbonVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.Ribbons().size()));
    ++drawCalls;
}

void GlRenderer::State::DrawParticles(const DrawList& list, const RenderSettings& settings) {
    if (list.Particles().empty()) return;
    const DrawView& view = list.View();
    UseInView(particle, view, settings);
    SetVec3(particle, "uRight", view.right);
    SetVec3(particle, "uUp", view.up);
    Stream(particleBuffer, particleBytes, list.Particles().data(),
           list.Particles().size() * sizeof(ParticleQuad));
    glBindVertexArray(particleMesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, particleMesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.Particles().size()));
    ++drawCalls;
}

bool GlRenderer::WriteCapture(const std::filesystem::path& path, std::string* error) {
    Image image;
    return Screenshot::Read(Target().drawableSize.x > 0
                                ? Target().picture
                                : glm::ivec4(0, 0, m_runtime.ScreenSize().x, m_runtime.ScreenSize().y),
                            image, error) &&
           Screenshot::WritePng(image, path, error);
}

}  // namespace engine
