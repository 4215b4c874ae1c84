#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/AlphaTexture.h"

namespace engine {
namespace {

// GPU objects belong to one context. Each renderer gets an epoch; objects made under an
// earlier one are neither used nor deleted (their context is gone with its objects).
std::uint64_t g_liveEpoch = 0;
std::uint64_t g_lastEpoch = 0;

constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3, kInstance = 4;
// A shader's per-instance values follow the placement's four columns.
constexpr GLuint kPerInstance = 8;

struct GlObject : GpuResource {
    std::uint64_t epoch = g_liveEpoch;
    bool Live() const { return epoch != 0 && epoch == g_liveEpoch; }
};

// Frames begun by any renderer so far: when each picture was last drawn.
std::uint64_t g_frame = 0;

// A picture from a file that has not been drawn for this many frames lets go of its texture (the
// driver's copy of its pixels), made again from the file at its next draw. One marked hidden goes
// once a whole frame has passed without it.
constexpr std::uint64_t kUndrawnFramesKept = 60;
constexpr std::uint64_t kHiddenFramesKept = 1;

struct GlTexture;

// The textures of pictures that can be decoded again, each of which may be let go when idle.
// Never destroyed: pictures kept until the process exits leave it as they go.
std::vector<GlTexture*>& ReleasableTextures() {
    static auto& textures = *new std::vector<GlTexture*>();
    return textures;
}

struct GlTexture final : GlObject {
    GLuint name = 0;
    // The picture this is the texture of, when that picture can make it again; it owns this.
    const Texture2D* picture = nullptr;
    std::uint64_t lastDrawn = 0;
    ~GlTexture() override {
        if (picture) {
            std::erase(ReleasableTextures(), this);
        }
        if (Live()) {
            glDeleteTextures(1, &name);
        }
    }
};

// Lets go of the textures of pictures no one has drawn for a while.
void ReleaseUndrawnPictures() {
    std::vector<GlTexture*>& textures = ReleasableTextures();
    // From the back: letting go of one takes it out of the list.
    for (std::size_t i = textures.size(); i-- > 0;) {
        const Texture2D& picture = *textures[i]->picture;
        const std::uint64_t undrawn = g_frame - textures[i]->lastDrawn;
        const std::uint64_t kept = picture.Gpu().hidden ? kHiddenFramesKept : kUndrawnFramesKept;
        if (undrawn > kept && picture.DecodesAgain()) {
            picture.Gpu().resource.reset();
        }
    }
}

// A render texture's framebuffer. A multisampled one is drawn into through a second
// framebuffer of multisampled buffers, resolved into the texture when it is next read.
struct GlTarget final : GlObject {
    GLuint framebuffer = 0, color = 0, depth = 0;
    GLuint samplesFramebuffer = 0, samplesColor = 0, samplesDepth = 0;
    bool unresolved = false;
    GLuint DrawFramebuffer() const { return samplesFramebuffer ? samplesFramebuffer : framebuffer; }
    ~GlTarget() override {
        if (Live()) {
            const GLuint framebuffers[] = {framebuffer, samplesFramebuffer};
            glDeleteFramebuffers(2, framebuffers);
            glDeleteTextures(1, &color);
            const GLuint renderbuffers[] = {depth, samplesColor, samplesDepth};
            glDeleteRenderbuffers(3, renderbuffers);
        }
    }
};

// A vertex array with a vertex and an index buffer of its own.
struct VertexArray {
    GLuint vao = 0, vertices = 0, indices = 0;
};

// Leaves the new array bound, and its vertex buffer bound for the attributes that follow.
VertexArray CreateVertexArray() {
    VertexArray array;
    glGenVertexArrays(1, &array.vao);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    array.vertices = buffers[0];
    array.indices = buffers[1];
    glBindVertexArray(array.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, array.indices);
    glBindBuffer(GL_ARRAY_BUFFER, array.vertices);
    return array;
}

void DeleteVertexArray(const VertexArray& array) {
    glDeleteVertexArrays(1, &array.vao);
    const GLuint buffers[] = {array.vertices, array.indices};
    glDeleteBuffers(2, buffers);
}

struct GlMesh final : GlObject {
    VertexArray array;
    GLuint instances = 0;
    // Per-instance values, and how many a record of it holds as the array reads it.
    GLuint instanceValues = 0;
    std::size_t valuesPerInstance = 0;
    GLsizei indexCount = 0;
    ~GlMesh() override {
        if (Live()) {
            DeleteVertexArray(array);
            const GLuint buffers[] = {instances, instanceValues};
            glDeleteBuffers(2, buffers);
        }
    }
};

struct GlProgram final : GlObject {
    GLuint program = 0;
    std::unordered_map<std::string, GLint> locations;
    // The float and vector uniforms some material has set: a program keeps its uniforms from
    // draw to draw, and a material that leaves one unset must read 0, not the last one's value.
    std::vector<GLint> floatsSet;
    std::vector<GLint> vectorsSet;
    GLint Location(const std::string& name) {
        auto found = locations.find(name);
        if (found == locations.end()) {
            found = locations.emplace(name, glGetUniformLocation(program, name.c_str())).first;
        }
        return found->second;
    }
    ~GlProgram() override {
        if (Live()) {
            glDeleteProgram(program);
        }
    }
};

template <class T>
T* LiveResource(GpuCache& cache) {
    T* resource = cache.As<T>();
    return resource && resource->Live() ? resource : nullptr;
}

std::string CompileLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") +
                CompileLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles and links the shader's text; null, with the shader marked failed, when it does not.
std::shared_ptr<GlProgram> CompileProgram(const Shader& shader) {
    std::string error;
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, shader.VertexSource(), error);
    const GLuint fragment =
        vertex ? CompileStage(GL_FRAGMENT_SHADER, shader.FragmentSource(), error) : 0;
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        const_cast<Shader&>(shader).MarkFailed(error);
        return nullptr;
    }
    auto program = std::make_shared<GlProgram>();
    program->program = glCreateProgram();
    glAttachShader(program->program, vertex);
    glAttachShader(program->program, fragment);
    const std::vector<std::string>& perInstance = shader.PerInstanceProperties();
    for (std::size_t i = 0; i < perInstance.size(); ++i) {
        glBindAttribLocation(program->program, kPerInstance + static_cast<GLuint>(i),
                             perInstance[i].c_str());
    }
    glLinkProgram(program->program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program->program, GL_LINK_STATUS, &linked);
    if (!linked) {
        const_cast<Shader&>(shader).MarkFailed("link: " + CompileLog(program->program, true));
        return nullptr;
    }
    return program;
}

// A shader's hold on its program. Shaders of the same text (the sprites' and the UI's, say)
// share one: the driver keeps a good deal for each program, a software one its compiled code
// for every way the program is drawn, and each draw sets every value a program reads anyway.
struct GlProgramUse final : GpuResource {
    std::shared_ptr<GlProgram> program;
};

// The programs some shader holds, by the text they were compiled from.
std::unordered_map<std::string, std::weak_ptr<GlProgram>>& ProgramsBySource() {
    static std::unordered_map<std::string, std::weak_ptr<GlProgram>> programs;
    return programs;
}

// The program for `shader`, compiled at the first use of its text; null once it has failed.
GlProgram* ProgramFor(const Shader& shader) {
    if (!shader.IsSupported()) {
        return nullptr;
    }
    GpuCache& cache = shader.Gpu();
    if (const auto* use = cache.As<GlProgramUse>(); use && use->program->Live()) {
        return use->program.get();
    }
    std::weak_ptr<GlProgram>& shared = ProgramsBySource()[shader.Source()];
    std::shared_ptr<GlProgram> program = shared.lock();
    if (!program || !program->Live()) {
        program = CompileProgram(shader);
        if (!program) {
            return nullptr;
        }
        shared = program;
    }
    auto use = std::make_unique<GlProgramUse>();
    use->program = std::move(program);
    GlProgram* result = use->program.get();
    cache.resource = std::move(use);
    return result;
}

void ApplySampling(GLenum target, const Texture& texture) {
    const GLint filter = texture.GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap =
        texture.GetWrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
}

void AddSampleBuffers(GlTarget& target, const RenderTexture& texture) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const GLsizei samples = std::min<GLint>(texture.AntiAliasing(), maxSamples);
    const auto storage = [&](GLuint& buffer, GLenum format) {
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, texture.Width(),
                                         texture.Height());
    };
    storage(target.samplesColor, GL_RGBA8);
    glGenFramebuffers(1, &target.samplesFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.samplesFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              target.samplesColor);
    if (texture.HasDepth()) {
        storage(target.samplesDepth, GL_DEPTH24_STENCIL8);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  target.samplesDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("Multisampled render texture " + std::to_string(texture.Width()) + "x" +
                        std::to_string(texture.Height()) + " could not be made; drawn without");
        glDeleteFramebuffers(1, &target.samplesFramebuffer);
        target.samplesFramebuffer = 0;
    }
}

// Averages the samples drawn since the last read into the texture.
void Resolve(GlTarget& target, const RenderTexture& texture) {
    GLint drawing = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.samplesFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    glBlitFramebuffer(0, 0, texture.Width(), texture.Height(), 0, 0, texture.Width(),
                      texture.Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    target.unresolved = false;
}

GlTarget& TargetFor(const RenderTexture& texture) {
    GpuCache& cache = texture.Gpu();
    if (auto* target = LiveResource<GlTarget>(cache);
        target && cache.uploadedVersion == texture.Version()) {
        return *target;
    }
    auto target = std::make_unique<GlTarget>();
    glGenTextures(1, &target->color);
    glBindTexture(GL_TEXTURE_2D, target->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(GL_TEXTURE_2D, texture);
    glGenFramebuffers(1, &target->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->color, 0);
    if (texture.HasDepth()) {
        glGenRenderbuffers(1, &target->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture.Width(),
                              texture.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  target->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("Render texture " + std::to_string(texture.Width()) + "x" +
                        std::to_string(texture.Height()) + " could not be made");
    }
    if (texture.AntiAliasing() > 1) {
        AddSampleBuffers(*target, texture);
    }
    GlTarget& result = *target;
    cache.resource = std::move(target);
    cache.uploadedVersion = texture.Version();
    return result;
}

// The texture's GL object, made at its first use. Whenever the texture has changed since it was
// last uploaded, `upload(made)` fills it (bound, rows packed tight), then its sampling is set.
template <class Upload>
GlTexture& UploadedTexture(const Texture& texture, Upload upload) {
    GpuCache& cache = texture.Gpu();
    cache.hidden = false;
    auto* existing = LiveResource<GlTexture>(cache);
    if (existing && cache.uploadedVersion == texture.Version()) {
        return *existing;
    }
    const bool made = !existing;
    if (made) {
        auto created = std::make_unique<GlTexture>();
        glGenTextures(1, &created->name);
        existing = created.get();
        cache.resource = std::move(created);
    }
    glBindTexture(GL_TEXTURE_2D, existing->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    upload(made);
    ApplySampling(GL_TEXTURE_2D, texture);
    cache.uploadedVersion = texture.Version();
    return *existing;
}

GLuint UploadTexture2D(const Texture2D& texture) {
    GlTexture& uploaded = UploadedTexture(texture, [&](bool) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.RawData().data());
        // The driver keeps its own copy; a picture from a file need not keep a second one.
        texture.DropPixelsKeptInFile();
    });
    if (!uploaded.picture && texture.DecodesAgain()) {
        uploaded.picture = &texture;
        ReleasableTextures().push_back(&uploaded);
    }
    uploaded.lastDrawn = g_frame;
    return uploaded.name;
}

// One channel in the driver; read as white with it for alpha, as the RGBA picture would be.
GLuint UploadAlphaTexture(const AlphaTexture& texture) {
    const GlTexture& uploaded = UploadedTexture(texture, [&](bool made) {
        if (made) {
            static constexpr GLint kWhiteWithAlpha[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, kWhiteWithAlpha);
        }
        const std::vector<std::uint8_t>& alpha = texture.RawData();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.Width(), texture.Height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, alpha.empty() ? nullptr : alpha.data());
    });
    return uploaded.name;
}

GLuint TextureName(const Texture& texture) {
    if (const auto* image = dynamic_cast<const Texture2D*>(&texture)) {
        return UploadTexture2D(*image);
    }
    if (const auto* coverage = dynamic_cast<const AlphaTexture*>(&texture)) {
        return UploadAlphaTexture(*coverage);
    }
    if (const auto* target = dynamic_cast<const RenderTexture*>(&texture)) {
        GlTarget& gl = TargetFor(*target);
        if (gl.unresolved) {
            Resolve(gl, *target);
        }
        return gl.color;
    }
    return 0;
}

// `size` floats at `offset` in each `stride`-byte record of the bound array buffer.
void EnableFloatAttribute(GLuint location, GLint size, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

void SetUpInstanceAttributes(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint column = 0; column < 4; ++column) {
        EnableFloatAttribute(kInstance + column, 4, sizeof(Matrix4), sizeof(Vector4) * column);
        glVertexAttribDivisor(kInstance + column, 1);
    }
}

// Points the mesh's array at `count` per-instance values a record, or at none; the array keeps
// the layout, so only a draw with another count sets it again.
void SetUpInstanceValues(GlMesh& mesh, std::size_t count) {
    if (mesh.valuesPerInstance == count) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceValues);
    for (std::size_t i = 0; i < Shader::kMaxPerInstanceProperties; ++i) {
        const GLuint location = kPerInstance + static_cast<GLuint>(i);
        if (i < count) {
            EnableFloatAttribute(location, 4, sizeof(Vector4) * count, sizeof(Vector4) * i);
            glVertexAttribDivisor(location, 1);
        } else {
            glDisableVertexAttribArray(location);
        }
    }
    mesh.valuesPerInstance = count;
}

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color;
};

GlMesh& UploadMesh(const Mesh& mesh) {
    GpuCache& cache = mesh.Gpu();
    auto* existing = LiveResource<GlMesh>(cache);
    if (existing && cache.uploadedVersion == mesh.Version()) {
        return *existing;
    }
    if (!existing) {
        auto created = std::make_unique<GlMesh>();
        created->array = CreateVertexArray();
        EnableFloatAttribute(kPosition, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        EnableFloatAttribute(kNormal, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        EnableFloatAttribute(kUv, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
        EnableFloatAttribute(kColor, 4, sizeof(MeshVertex), offsetof(MeshVertex, color));
        glGenBuffers(1, &created->instances);
        glGenBuffers(1, &created->instanceValues);
        SetUpInstanceAttributes(created->instances);
        existing = created.get();
        cache.resource = std::move(created);
    }
    const auto& positions = mesh.Vertices();
    std::vector<MeshVertex> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        vertices[i] = {positions[i], mesh.Normals().empty() ? Vector3(0, 0, -1) : mesh.Normals()[i],
                       mesh.Uvs().empty() ? Vector2(0) : mesh.Uvs()[i],
                       mesh.Colors().empty() ? Color::White() : mesh.Colors()[i]};
    }
    glBindVertexArray(existing->array.vao);
    glBindBuffer(GL_ARRAY_BUFFER, existing->array.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.Triangles().size() * sizeof(std::uint32_t)),
                 mesh.Triangles().data(), GL_STATIC_DRAW);
    existing->indexCount = static_cast<GLsizei>(mesh.Triangles().size());
    cache.uploadedVersion = mesh.Version();
    return *existing;
}

void SetVector(GlProgram& program, const std::string& name, const Vector4& value) {
    if (const GLint location = program.Location(name); location >= 0) {
        glUniform4fv(location, 1, glm::value_ptr(value));
    }
}

void SetMatrix(GlProgram& program, const std::string& name, const Matrix4& value) {
    if (const GLint location = program.Location(name); location >= 0) {
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
    }
}

Vector4 ToVector(const Color& color) {
    return {color.r, color.g, color.b, color.a};
}

// The PCI vendor number for the vendors a desktop is likely to have; 0 when unknown.
int VendorIdFromName(const std::string& vendor) {
    static constexpr std::pair<const char*, int> kVendors[] = {
        {"NVIDIA", 0x10DE}, {"AMD", 0x1002}, {"ATI", 0x1002}, {"Intel", 0x8086}};
    for (const auto& [name, id] : kVendors) {
        if (vendor.find(name) != std::string::npos) {
            return id;
        }
    }
    return 0;
}

}  // namespace

struct GlRenderer::State {
    std::uint64_t epoch = 0;
    ViewState view;
    int screenWidth = 0;
    int screenHeight = 0;
    IntRect viewport;
    bool drawingToWindow = true;
    std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(1, 1);
    VertexArray stream;
    // The world placements of a draw's instances on parents, kept for the next such draw.
    std::vector<Matrix4> placements;
};

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        Debug::LogError("OpenGL 3.3 core is needed; this context offers version " +
                        std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
    SystemInfo::SetGraphics(ReadGraphicsFacts());
    return std::unique_ptr<GlRenderer>(new GlRenderer());
}

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {
    state_->epoch = ++g_lastEpoch;
    g_liveEpoch = state_->epoch;
    state_->stream = CreateVertexArray();
    EnableFloatAttribute(kPosition, 3, sizeof(Vertex2D), offsetof(Vertex2D, position));
    EnableFloatAttribute(kUv, 2, sizeof(Vertex2D), offsetof(Vertex2D, uv));
    EnableFloatAttribute(kColor, 4, sizeof(Vertex2D), offsetof(Vertex2D, color));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    if (g_liveEpoch == state_->epoch) {
        DeleteVertexArray(state_->stream);
        g_liveEpoch = 0;
    }
}

GraphicsFacts GlRenderer::ReadGraphicsFacts() {
    const auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "");
    };
    const auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return static_cast<int>(value);
    };
    GraphicsFacts facts;
    facts.deviceName = text(GL_RENDERER);
    facts.deviceType = "OpenGLCore";
    facts.deviceVendor = text(GL_VENDOR);
    facts.deviceVendorId = VendorIdFromName(facts.deviceVendor);
    facts.deviceId = SystemInfo::GraphicsCardDeviceId();
    facts.deviceVersion = "OpenGL " + text(GL_VERSION);
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        constexpr GLenum kDedicatedMemoryKb = 0x9047;
        facts.memorySizeMb = integer(kDedicatedMemoryKb) / 1024;
    }
    facts.multiThreaded = false;
    facts.supportedRenderTargetCount = integer(GL_MAX_DRAW_BUFFERS);
    facts.maxTextureSize = integer(GL_MAX_TEXTURE_SIZE);
    return facts;
}

void GlRenderer::BeginFrame(int screenWidth, int screenHeight) {
    state_->screenWidth = screenWidth;
    state_->screenHeight = screenHeight;
    ++g_frame;
    ReleaseUndrawnPictures();
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::SetTarget(RenderTexture* target, const IntRect& viewport) {
    GLuint framebuffer = 0;
    if (target) {
        GlTarget& gl = TargetFor(*target);
        framebuffer = gl.DrawFramebuffer();
        gl.unresolved = gl.samplesFramebuffer != 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    state_->viewport = viewport;
    state_->drawingToWindow = target == nullptr;
}

void GlRenderer::Clear(const std::optional<Color>& color, bool depth) {
    // Clearing ignores the viewport; the scissor keeps it to this camera's part.
    const IntRect& v = state_->viewport;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    GLbitfield mask = 0;
    if (color) {
        glClearColor(color->r, color->g, color->b, color->a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::SetView(const ViewState& view) {
    state_->view = view;
}

static void Remember(std::vector<GLint>& set, GLint location) {
    if (std::find(set.begin(), set.end(), location) == set.end()) {
        set.push_back(location);
    }
}

static void SetRememberedFloat(GlProgram& program, const std::string& name, float value) {
    if (const GLint location = program.Location(name); location >= 0) {
        glUniform1f(location, value);
        Remember(program.floatsSet, location);
    }
}

// Back to 0: the values an earlier material set.
static void ClearMaterialValues(const GlProgram& program) {
    for (const GLint location : program.floatsSet) {
        glUniform1f(location, 0);
    }
    static constexpr float kZero[4] = {0, 0, 0, 0};
    for (const GLint location : program.vectorsSet) {
        glUniform4fv(location, 1, kZero);
    }
}

// Engine-wide values first, then the shader's defaults, then the material's own values; what
// none of them sets reads 0.
static void ApplyUniforms(GlProgram& program, const ViewState& view, const IntRect& viewport,
                          const Material* material, const Shader& shader,
                          const Texture* mainTexture, const Texture2D& white) {
    glUseProgram(program.program);
    ClearMaterialValues(program);
    SetMatrix(program, "_MatrixVP", view.projection * view.view);
    SetMatrix(program, "_MatrixV", view.view);
    SetMatrix(program, "_MatrixP", view.projection);
    SetVector(program, "_ViewDir", Vector4(view.towardsCamera, 0));
    SetVector(program, "_LightDir", Vector4(view.towardsLight, 0));
    SetVector(program, "_LightColor", ToVector(view.lightColor));
    SetVector(program, "_Ambient", ToVector(view.ambient));
    SetVector(program, "_Time", Vector4(view.time / 20, view.time, view.time * 2, view.time * 3));
    SetVector(program, "_ScreenParams", Vector4(viewport.width, viewport.height, 0, 0));
    SetVector(program, "_Color", Vector4(1));
    // Shaders of one text share the program: a shader's defaults go back to 0 as a material's
    // values do.
    for (const auto& [name, value] : shader.DefaultFloats()) {
        SetRememberedFloat(program, name, value);
    }
    GLint unit = 1;  // unit 0 is _MainTex
    if (material) {
        for (const auto& [name, value] : material->Floats()) {
            SetRememberedFloat(program, name, value);
        }
        for (const auto& [name, value] : material->Vectors()) {
            if (const GLint location = program.Location(name); location >= 0) {
                glUniform4fv(location, 1, glm::value_ptr(value));
                Remember(program.vectorsSet, location);
            }
        }
        for (const auto& [name, texture] : material->Textures()) {
            if (name == Material::kMainTexture || !texture) {
                continue;
            }
            if (const GLint location = program.Location(name); location >= 0) {
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, TextureName(*texture));
                glUniform1i(location, unit++);
            }
        }
        if (!mainTexture) {
            mainTexture = material->MainTexture().get();
        }
        // What per-instance inputs read where a draw brings no values of its own.
        const std::span<const Vector4> perInstance = material->PerInstanceValues();
        for (std::size_t i = 0; i < perInstance.size(); ++i) {
            glVertexAttrib4fv(kPerInstance + static_cast<GLuint>(i),
                              glm::value_ptr(perInstance[i]));
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureName(mainTexture ? *mainTexture : white));
    if (const GLint location = program.Location(Material::kMainTexture); location >= 0) {
        glUniform1i(location, 0);
    }
}

static void SetBlending(bool blended, bool depthTest) {
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(blended ? GL_FALSE : GL_TRUE);
}

// An opaque closed mesh is drawn without the faces it turns away from the camera: hidden behind
// its front ones, they cost the rasteriser (and a software one, memory) all the same. The faces
// turned towards the camera wind clockwise on screen under the engine's own view, which mirrors
// depth; a mirroring placement (or a mirrored camera) reverses that, and a draw whose instances
// disagree keeps every face.
static void CullFacesTurnedAway(const MeshDraw& draw, std::span<const Matrix4> placements,
                                const ViewState& view) {
    if (!draw.mesh.IsClosed() || draw.blended) {
        return;
    }
    const float viewSide =
        glm::determinant(glm::mat3(view.projection)) * glm::determinant(glm::mat3(view.view));
    const auto mirrors = [viewSide](const Matrix4& instance) {
        return viewSide * glm::determinant(glm::mat3(instance)) < 0;
    };
    const bool firstMirrors = mirrors(placements.front());
    for (const Matrix4& instance : placements) {
        if (mirrors(instance) != firstMirrors) {
            return;
        }
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(firstMirrors ? GL_CCW : GL_CW);
}

// The instances' world placements, which the shaders read as _InstanceMatrix: worked out here for
// a draw on parents (a vertex stage that composed them itself would weigh more in a software
// driver's compiled code than the products weigh here).
static std::span<const Matrix4> WorldPlacements(const MeshDraw& draw,
                                                std::vector<Matrix4>& placements) {
    if (draw.parents.empty()) {
        return draw.instances;
    }
    placements.resize(draw.instances.size());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        math::MultiplyPlacementsInto(draw.parents[draw.parentOf[i]], draw.instances[i],
                                     placements[i]);
    }
    return placements;
}

void GlRenderer::DrawMesh(const MeshDraw& draw) {
    GlProgram* program = ProgramFor(draw.shader);
    if (!program || draw.instances.empty()) {
        return;
    }
    const std::span<const Matrix4> placements = WorldPlacements(draw, state_->placements);
    ApplyUniforms(*program, state_->view, state_->viewport, &draw.material, draw.shader, nullptr,
                  *state_->white);
    SetBlending(draw.blended, true);
    GlMesh& mesh = UploadMesh(draw.mesh);
    CullFacesTurnedAway(draw, placements, state_->view);
    glBindVertexArray(mesh.array.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(placements.size_bytes()),
                 placements.data(), GL_STREAM_DRAW);
    // Without a value for every instance, each reads its material's (set with the uniforms).
    const std::size_t perInstance = draw.shader.PerInstanceProperties().size();
    const bool valuesGiven =
        perInstance > 0 && draw.instanceValues.size() == draw.instances.size() * perInstance;
    SetUpInstanceValues(mesh, valuesGiven ? perInstance : 0);
    if (valuesGiven) {
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceValues);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(draw.instanceValues.size_bytes()),
                     draw.instanceValues.data(), GL_STREAM_DRAW);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(draw.instances.size()));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::Draw2D(const Batch2D& batch) {
    GlProgram* program = ProgramFor(batch.shader);
    if (!program || batch.indices.empty()) {
        return;
    }
    ApplyUniforms(*program, state_->view, state_->viewport, batch.material, batch.shader,
                  batch.texture, *state_->white);
    SetBlending(true, batch.depthTest);
    if (batch.clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(batch.clip->x, batch.clip->y, batch.clip->width, batch.clip->height);
    }
    DrawFlat(batch.vertices, batch.indices);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Blit(RenderTexture& source, const Material* material, const Shader& shader) {
    const ViewState saved = state_->view;
    state_->view.view = Matrix4(1);
    state_->view.projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    static constexpr std::uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
    const std::array<Vertex2D, 4> corners{Vertex2D{{0, 0, 0}, {0, 0}}, Vertex2D{{0, 1, 0}, {0, 1}},
                                          Vertex2D{{1, 1, 0}, {1, 1}}, Vertex2D{{1, 0, 0}, {1, 0}}};
    GlProgram* program = ProgramFor(shader);
    if (program) {
        ApplyUniforms(*program, state_->view, state_->viewport, material, shader, &source,
                      *state_->white);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        DrawFlat(corners, kQuad);
    }
    state_->view = saved;
}

void GlRenderer::DrawFlat(std::span<const Vertex2D> vertices,
                          std::span<const std::uint32_t> indices) {
    glBindVertexArray(state_->stream.vao);
    // Vertex inputs flat geometry does not carry: a fixed normal and no placement.
    glVertexAttrib3f(kNormal, 0, 0, -1);
    const Matrix4 identity(1);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttrib4fv(kInstance + column, glm::value_ptr(identity[static_cast<int>(column)]));
    }
    glBindBuffer(GL_ARRAY_BUFFER, state_->stream.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void GlRenderer::CopyViewportTo(RenderTexture& destination) {
    // Making the destination's objects binds its framebuffer; the copy reads the current one.
    GLint current = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &current);
    const GLuint texture = TargetFor(destination).color;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(current));
    const IntRect& v = state_->viewport;
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, v.x, v.y, std::min(v.width, destination.Width()),
                        std::min(v.height, destination.Height()));
}

std::shared_ptr<Texture2D> GlRenderer::ReadScreen() {
    const int width = state_->screenWidth;
    const int height = state_->screenHeight;
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The window is opaque whatever its buffer's alpha says; a capture must look like the screen.
    for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
        pixels[alpha] = 255;
    }
    // GL reads rows from the bottom, the way the texture keeps them.
    auto picture = std::make_shared<Texture2D>(width, height, std::move(pixels));
    picture->SetName("Screenshot");
    return picture;
}

}  // namespace engine
