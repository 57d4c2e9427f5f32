/*
 * Draws batches of textured quads, and plain lines and polygons, with one GLES 2 shader program.
 * Between beginFrame() and endFrame(), drawQuads() only queues; flush() has the batcher order the
 * quads, uploads their vertices together and issues draws that can each use several textures.
 * Textures are uploaded when first drawn, or ahead of time at the end of a quiet frame, and
 * tracked in m_slots, which a texture's renderer handle points into. m_bound, m_activeUnit and
 * m_currentBlend mirror GL state to save calls, so code that changes that state here has to keep
 * them in step. Methods that reach GL need the context to be current.
 */
#include "engine/GLES2Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

// Two floats, four colour bytes and two floats make 8 + 4 + 8 = 20 bytes, so the check also rules
// out padding.
static_assert(sizeof(V2F_C4B_T2F) == 20, "vertices are sent to GL as they are laid out in memory");
// flush() uploads quads as one plain vertex array and finds quad q at vertex q * 4.
static_assert(sizeof(Quad) == 4 * sizeof(V2F_C4B_T2F), "a quad is four vertices");

namespace {

// ensureResources() ties these numbers to the shader's attribute names before linking, so the
// vertex array calls need no lookup.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2, kUnit = 3 };

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_unit;
uniform vec4 u_transform;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump float v_unit;
void main() {
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_unit = a_unit;
}
)";

// Each quad samples the texture of its unit. The textures have no mipmaps and filter alike when
// magnified and minified, so sampling inside the branches gives exactly the texel a lone sampler
// would.
const char* const kFragmentShader = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying mediump float v_unit;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_texture4;
uniform sampler2D u_texture5;
uniform sampler2D u_texture6;
uniform sampler2D u_texture7;
vec4 texel() {
    if (v_unit < 0.5) return texture2D(u_texture0, v_texCoord);
    if (v_unit < 1.5) return texture2D(u_texture1, v_texCoord);
    if (v_unit < 2.5) return texture2D(u_texture2, v_texCoord);
    if (v_unit < 3.5) return texture2D(u_texture3, v_texCoord);
    if (v_unit < 4.5) return texture2D(u_texture4, v_texCoord);
    if (v_unit < 5.5) return texture2D(u_texture5, v_texCoord);
    if (v_unit < 6.5) return texture2D(u_texture6, v_texCoord);
    return texture2D(u_texture7, v_texCoord);
}
void main() {
    gl_FragColor = texel() * v_color;
}
)";

// Returns 0 after logging the reason; the failed shader object is already deleted by then.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        logError("renderer: %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                 info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

uint8_t unitToByte(float v) {
    if (!(v > 0.f)) return 0;  // also catches NaN
    if (v >= 1.f) return 255;
    return uint8_t(std::lround(v * 255.f));
}

Color4B premultiplied(const Color4F& c) {
    // The colour is scaled by its alpha, as the premultiplied blend function expects: (1, 0.5, 0,
    // 0.5) becomes bytes 128, 64, 0, 128. An alpha that is not finite counts as 0, which makes the
    // whole colour transparent.
    float a = std::isfinite(c.a) ? std::clamp(c.a, 0.f, 1.f) : 0.f;
    return Color4B(unitToByte(c.r * a), unitToByte(c.g * a), unitToByte(c.b * a), unitToByte(a));
}

// The renderer whose textures the release hook frees (the one created last).
GLES2Renderer* s_hookOwner = nullptr;

}  // namespace

// Makes no GL call, so a renderer can be built before its context exists; ensureResources()
// creates the GL objects later. The newest renderer takes over the release hook from an earlier
// one.
GLES2Renderer::GLES2Renderer() {
    m_ordered.reserve(1024);
    m_runs.reserve(64);
    m_draws.reserve(16);
    m_vertexUnits.reserve(4096);
    m_seenKeys.reserve(64);
    s_hookOwner = this;
    Texture2D::setReleaseHook(&GLES2Renderer::onTextureReleased);
}

GLES2Renderer::~GLES2Renderer() {
    // A renderer that has already been replaced as hook owner must leave the newer one's hook in
    // place.
    if (s_hookOwner == this) {
        s_hookOwner = nullptr;
        Texture2D::setReleaseHook(nullptr);
    }
    releaseResources();
}

void GLES2Renderer::onTextureReleased(unsigned handle, const Texture2D* texture) {
    if (s_hookOwner) s_hookOwner->releaseTexture(handle, texture);
}

void GLES2Renderer::releaseTexture(unsigned handle, const Texture2D* texture) {
    // Handles are slot index + 1, so 0 means the texture has no slot. A handle past the end comes
    // from before m_slots was cleared.
    if (handle == 0 || handle > m_slots.size()) return;
    TextureSlot& slot = m_slots[handle - 1];
    if (slot.texture != texture) return;  // the slot went to another texture after a reload
    if (m_ready && slot.name) {
        if (m_inFrame) flush();  // quads of this texture may still wait in the batcher
        // GL may give the same name to a later texture. A stale entry in m_bound would then make
        // bindTexture() skip a bind that is needed.
        forgetBinding(slot.name);
        glDeleteTextures(1, &slot.name);
    }
    slot = TextureSlot();
    m_freeSlots.push_back(handle - 1);
}

// Negative sizes become 0, and while either side is 0 readPixels() goes by the viewport of the
// last frame.
void GLES2Renderer::setSurfaceSize(int width, int height) {
    m_surfaceWidth = std::max(0, width);
    m_surfaceHeight = std::max(0, height);
}

size_t GLES2Renderer::getResidentTextureCount() const {
    // A slot can exist without a GL name, when its texture was refused for upload; such slots are
    // not counted.
    return size_t(
        std::count_if(m_slots.begin(), m_slots.end(), [](const TextureSlot& s) { return s.name != 0; }));
}

bool GLES2Renderer::ensureResources() {
    if (m_ready) return true;
    // After a failed build the shaders are not compiled again each frame. forgetResources() clears
    // the flag, so a new context gets a new try.
    if (m_broken) return false;
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        m_broken = true;
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glBindAttribLocation(m_program, kPosition, "a_position");
    glBindAttribLocation(m_program, kColor, "a_color");
    glBindAttribLocation(m_program, kTexCoord, "a_texCoord");
    glBindAttribLocation(m_program, kUnit, "a_unit");
    glLinkProgram(m_program);
    // The shaders stay alive while attached to the program, so this only lets them go together
    // with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char info[512] = {0};
        glGetProgramInfoLog(m_program, sizeof info - 1, nullptr, info);
        logError("renderer: the shader program does not link: %s", info);
        glDeleteProgram(m_program);
        m_program = 0;
        m_broken = true;
        return false;
    }
    m_transformLocation = glGetUniformLocation(m_program, "u_transform");
    // Sampler uniforms are set on the program in use and stay with it, so unit n is tied to
    // u_texture n once, here.
    glUseProgram(m_program);
    for (unsigned unit = 0; unit < QuadBatcher::kMaxUnits; ++unit) {
        const std::string name = "u_texture" + std::to_string(unit);
        glUniform1i(glGetUniformLocation(m_program, name.c_str()), GLint(unit));
    }

    // Every quad uses the same six indices relative to its first vertex, so one static index
    // buffer serves every batch.
    std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
    // Indices are 16 bits wide, so kMaxQuadsPerDraw may be at most 16384, where the last index is
    // 65535. Quad 2 starts at vertex 8 and gets 8, 9, 10, 10, 9, 11.
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        GLushort base = GLushort(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base;                // bl
        i[1] = GLushort(base + 1);  // br
        i[2] = GLushort(base + 2);  // tl
        i[3] = GLushort(base + 2);  // tl
        i[4] = GLushort(base + 1);  // br
        i[5] = GLushort(base + 3);  // tr
    }
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_unitBuffer);

    // Untextured quads and debug shapes sample one white texel, so they share the program.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // If the query leaves 0, a limit of 2048 is assumed, so textures are not all refused.
    m_maxTextureSize = maxSize > 0 ? maxSize : 2048;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // A draw may use no more units than GL offers or the batcher allows. The fragment shader
    // declares eight samplers, so kMaxUnits cannot be raised without changing the shader as well.
    m_units = unsigned(std::clamp<GLint>(units, 1, GLint(QuadBatcher::kMaxUnits)));
    m_ready = true;
    return true;
}

void GLES2Renderer::releaseResources() {
    // GL objects are deleted only after a complete setup, and the context they belong to has to be
    // current.
    if (m_ready) {
        for (const TextureSlot& slot : m_slots)
            if (slot.name) glDeleteTextures(1, &slot.name);
        if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
        if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
        if (m_unitBuffer) glDeleteBuffers(1, &m_unitBuffer);
        if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
        if (m_program) glDeleteProgram(m_program);
    }
    forgetResources();
}

// Resets the bookkeeping without any GL call, so it also serves when the context no longer exists.
void GLES2Renderer::forgetResources() {
    m_ready = false;
    m_broken = false;
    m_program = m_vertexBuffer = m_unitBuffer = m_indexBuffer = m_whiteTexture = 0;
    m_transformLocation = -1;
    m_slots.clear();
    m_freeSlots.clear();
    m_batcher.clear();
    forgetBinding(0);
    m_blendKnown = false;
}

// Marks the units that hold this texture as unknown, or all units when name is 0. The next
// bindTexture() there then goes through to GL.
void GLES2Renderer::forgetBinding(unsigned name) {
    for (unsigned& bound : m_bound)
        if (name == 0 || bound == name) bound = 0;
}

void GLES2Renderer::bindTexture(unsigned unit, unsigned name) {
    // The active unit is switched only when a bind is really needed, so m_activeUnit can differ
    // from unit after an early return.
    if (m_bound[unit] == name) return;
    if (m_activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    m_bound[unit] = name;
}

void GLES2Renderer::reloadResources() {
    // The context these objects lived in is gone; deleting their names now could hit objects of
    // the new context, so they are only forgotten. The next frame builds everything again.
    forgetResources();
    m_inFrame = false;
}

unsigned GLES2Renderer::textureName(Texture2D* texture) {
    if (!texture) return m_whiteTexture;
    // A handle is our slot index + 1. It is only trusted when the slot still records this very
    // texture: handles left over from another renderer, an earlier context or an evicted upload
    // simply lead to a fresh upload.
    size_t index = size_t(texture->getRendererHandle());
    TextureSlot* slot = nullptr;
    if (index >= 1 && index <= m_slots.size() && m_slots[index - 1].texture == texture) {
        slot = &m_slots[index - 1];
        // The same generation means the pixels on the GPU are current. A changed one falls through
        // and uploads into the same slot and GL name.
        if (slot->generation == texture->getGeneration()) {
            slot->lastFrame = m_frame;
            return slot->name;
        }
    } else {
        // Freed slots are used before m_slots grows; the stored index is turned back into a handle
        // by adding 1.
        if (!m_freeSlots.empty()) {
            index = m_freeSlots.back() + 1;
            m_freeSlots.pop_back();
        } else {
            m_slots.emplace_back();
            index = m_slots.size();
        }
        slot = &m_slots[index - 1];
        *slot = TextureSlot();
        slot->texture = texture;
        texture->setRendererHandle(unsigned(index));
    }
    // Recorded before the checks below, so a texture that is refused returns its name 0 on later
    // draws without another log line until its generation changes.
    slot->generation = texture->getGeneration();
    slot->lastFrame = m_frame;

    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const std::vector<uint8_t>& pixels = texture->getPixels();
    // The sizes are multiplied as size_t, so large sides do not overflow an int. A 64x32 picture
    // has to hold exactly 8192 bytes.
    if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h) * 4) {
        logError("renderer: texture '%s' has no usable pixels (%dx%d, %zu bytes); not drawn",
                 texture->getKey().c_str(), w, h, pixels.size());
        if (slot->name) glDeleteTextures(1, &slot->name);
        slot->name = 0;
        return 0;
    }
    if (w > m_maxTextureSize || h > m_maxTextureSize) {
        logError("renderer: texture '%s' is %dx%d, larger than this GL's %d; not drawn",
                 texture->getKey().c_str(), w, h, m_maxTextureSize);
        if (slot->name) glDeleteTextures(1, &slot->name);
        slot->name = 0;
        return 0;
    }
    if (!slot->name) glGenTextures(1, &slot->name);
    glBindTexture(GL_TEXTURE_2D, slot->name);
    // The upload binds on whichever unit is active, so the record for that unit has to follow.
    m_bound[m_activeUnit] = slot->name;
    // The two filters have to stay alike and free of mipmaps, as the fragment shader's sampling
    // inside branches depends on it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top row first, so texture coordinate v = 0 is the top of the picture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // uploadAhead() compares this count with its value at the start of the frame.
    ++m_uploads;
    return slot->name;
}

// Runs a tiny frame through the normal path with one quad per blend mode and waits in glFinish(),
// so work that a driver leaves until the first draw is done on return. glClear() ignores the
// viewport, so the whole colour buffer is cleared, not just one pixel.
void GLES2Renderer::warmUp() {
    if (!ensureResources()) return;
    beginFrame(Rect(0, 0, 1, 1), Size(1, 1), Color4F(0, 0, 0, 0));
    Quad q;
    q.bl.position = Vec2(0, 0), q.br.position = Vec2(1, 0), q.tl.position = Vec2(0, 1),
    q.tr.position = Vec2(1, 1);
    drawQuads(nullptr, BlendMode::Premultiplied, &q, 1);  // colour 0: nothing shows
    drawQuads(nullptr, BlendMode::Additive, &q, 1);
    endFrame();
    glFinish();
    // The warm-up draws are not left in the statistics.
    m_stats = FrameStats();
}

void GLES2Renderer::beginFrame(const Rect& viewport, const Size& designSize, const Color4F& clear) {
    m_frameStart = std::chrono::steady_clock::now();
    m_stats = FrameStats();
    // Counts frames for the idle test in evictIdleTextures(); textureName() stamps it on each slot
    // it uses.
    ++m_frame;
    m_uploadsAtFrameStart = m_uploads;
    ensureResources();
    m_viewport = viewport;
    m_batcher.clear();
    m_seenKeys.clear();

    glViewport(GLint(std::lround(viewport.origin.x)), GLint(std::lround(viewport.origin.y)),
               GLsizei(std::max(0L, std::lround(viewport.size.width))),
               GLsizei(std::max(0L, std::lround(viewport.size.height))));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    // glClear() obeys both the colour mask and the scissor test, so both are reset before it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Set even when the shaders could not be built: the frame is then cleared and timed, while the
    // draw methods return early on m_ready.
    m_inFrame = true;
    if (!m_ready) return;

    // A zero, negative or non-finite design size becomes 1, which keeps the divisions below
    // finite.
    float w = designSize.width > 0.f && std::isfinite(designSize.width) ? designSize.width : 1.f;
    float h = designSize.height > 0.f && std::isfinite(designSize.height) ? designSize.height : 1.f;
    m_batcher.setCullRect(0.f, 0.f, w, h);  // the design area is exactly what reaches the viewport
    glUseProgram(m_program);
    // Maps design units to GL's range of -1 to 1. With a width of 960, x = 0 gives -1, x = 480
    // gives 0 and x = 960 gives 1; y = 0 is the bottom edge.
    glUniform4f(m_transformLocation, 2.f / w, 2.f / h, -1.f, -1.f);
    glActiveTexture(GL_TEXTURE0);
    m_activeUnit = 0;
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    // Only unit 0 is bound afresh. For the other units m_bound carries over from the last frame,
    // so nothing outside may rebind them unseen.
    m_bound[0] = m_whiteTexture;
    glEnable(GL_BLEND);
    // Other code may have set a blend function between frames, so the first draw sets it again.
    m_blendKnown = false;
    bindVertexArrays();
}

void GLES2Renderer::bindVertexArrays() {
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kUnit);
    pointVertexArraysAt(0);
}

// Moves the start of the vertex arrays, which lets the same indices from 0 upwards draw any part
// of the buffers. Vertex 8 lies at byte 160 of the vertex buffer and byte 32 of the unit buffer.
// m_vertexBuffer has to be bound on entry, because each pointer call takes the buffer bound at
// that moment.
void GLES2Renderer::pointVertexArraysAt(size_t firstVertex) {
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    const size_t base = firstVertex * sizeof(V2F_C4B_T2F);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(V2F_C4B_T2F, position)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(V2F_C4B_T2F, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(V2F_C4B_T2F, u)));
    glBindBuffer(GL_ARRAY_BUFFER, m_unitBuffer);
    glVertexAttribPointer(kUnit, 1, GL_FLOAT, GL_FALSE, sizeof(float),
                          reinterpret_cast<const void*>(firstVertex * sizeof(float)));
    // Puts the vertex buffer back, as the next call of this method counts on it.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
}

void GLES2Renderer::applyBlend(BlendMode blend) {
    if (m_blendKnown && m_currentBlend == blend) return;
    // Additive scales the source by its alpha and adds it to the picture. Any other mode adds the
    // source unscaled, since its colour already contains alpha, over the picture dimmed by 1 -
    // alpha.
    if (blend == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_currentBlend = blend;
    m_blendKnown = true;
}

void GLES2Renderer::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) {
    if (!quads || count == 0 || !m_inFrame || !m_ready) return;
    // A missing or outdated texture is uploaded right here, while its quads wait for flush(). A
    // null texture gives the white texel.
    unsigned name = textureName(texture);
    if (name == 0) return;  // a texture that cannot be uploaded draws nothing (logged once per change)
    m_batcher.add(name, blend, quads, count);
}

// Sends everything queued so far to GL. It can run several times in a frame, since drawDebug(),
// readPixels() and releaseTexture() call it besides endFrame().
void GLES2Renderer::flush() {
    if (m_batcher.empty()) return;
    m_batcher.collectKeys(m_seenKeys);
    // m_seenKeys is emptied only in beginFrame(), so this count is set rather than added, while
    // quads and drawCalls grow with each flush.
    m_stats.textures = unsigned(m_seenKeys.size());
    m_batcher.build(m_ordered, m_runs);
    m_batcher.clear();
    m_stats.quads += unsigned(m_ordered.size());
    if (m_ordered.empty()) return;
    QuadBatcher::group(m_runs, m_units, m_draws);
    // Each vertex names the unit of its quad's texture within its draw.
    m_vertexUnits.resize(m_ordered.size() * 4);
    // A run with firstQuad 3, quadCount 2 and unit 1 fills vertices 12 to 19 with 1.0, which the
    // shader compares with its thresholds.
    for (const QuadBatcher::Run& run : m_runs)
        std::fill_n(m_vertexUnits.begin() + std::ptrdiff_t(run.firstQuad * 4), run.quadCount * 4,
                    float(run.unit));
    // The whole frame's vertices go up at once; each draw then draws from its place in the buffers.
    glBindBuffer(GL_ARRAY_BUFFER, m_unitBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertexUnits.size() * sizeof(float)), m_vertexUnits.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_ordered.size() * sizeof(Quad)), m_ordered.data(),
                 GL_STREAM_DRAW);
    // drawDebug() leaves this array switched off.
    glEnableVertexAttribArray(kUnit);
    for (const QuadBatcher::Draw& draw : m_draws) {
        applyBlend(draw.blend);
        // The keys are the GL texture names that drawQuads() handed to the batcher, and a key's
        // position in the draw is its unit.
        for (unsigned unit = 0; unit < draw.keyCount; ++unit) bindTexture(unit, unsigned(draw.keys[unit]));
        // A draw with more quads than the index buffer covers goes out in several calls. The
        // indices start at 0 each time and the array pointers move on instead.
        for (size_t start = 0; start < draw.quadCount; start += kMaxQuadsPerDraw) {
            size_t n = std::min(kMaxQuadsPerDraw, draw.quadCount - start);
            pointVertexArraysAt((draw.firstQuad + start) * 4);
            glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
            ++m_stats.drawCalls;
        }
    }
}

void GLES2Renderer::drawDebug(unsigned mode, const Vec2* points, size_t count, const Color4F& color) {
    if (!m_inFrame || !m_ready || !points) return;
    // Quads queued earlier have to be drawn first, or they would end up on top of the shape. The
    // upload below also replaces the contents of the vertex buffer.
    flush();
    std::vector<V2F_C4B_T2F> vertices(count);
    Color4B c = premultiplied(color);
    for (size_t i = 0; i < count; ++i) {
        vertices[i].position = points[i];
        vertices[i].color = c;
        // The middle of the white texel, so the shape shows its plain vertex colour.
        vertices[i].u = vertices[i].v = 0.5f;
    }
    applyBlend(BlendMode::Premultiplied);
    bindTexture(0, m_whiteTexture);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(V2F_C4B_T2F)), vertices.data(), GL_STREAM_DRAW);
    pointVertexArraysAt(0);
    // Every point samples unit 0, the white texel.
    glDisableVertexAttribArray(kUnit);
    // With the array off, GL uses this one value for all vertices, so the unit buffer needs no
    // data for debug shapes.
    glVertexAttrib1f(kUnit, 0.f);
    glDrawArrays(GLenum(mode), 0, GLsizei(count));
    ++m_stats.drawCalls;
}

void GLES2Renderer::drawLines(const Vec2* points, size_t count, bool closed, const Color4F& color) {
    if (count < 2) return;
    // Two points are drawn as an open strip even when closed is set, as a loop would draw the same
    // segment twice.
    drawDebug(closed && count > 2 ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, color);
}

void GLES2Renderer::drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill) {
    if (count < 3) return;
    // A fan fills convex outlines exactly, which is what physics debug drawing hands in.
    drawDebug(GL_TRIANGLE_FAN, points, count, fill);
}

void GLES2Renderer::evictIdleTextures() {
    // The slots are searched on every 60th frame only, and an m_idleFrames of 0 turns eviction
    // off.
    if (m_idleFrames == 0 || m_frame % 60 != 0) return;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        TextureSlot& slot = m_slots[i];
        // With m_idleFrames at 300, a texture last used in frame 100 is kept at frame 360, after
        // 260 frames, and goes at frame 420, after 320.
        if (!slot.texture || m_frame - slot.lastFrame <= m_idleFrames) continue;
        if (slot.name) glDeleteTextures(1, &slot.name);
        // A slot without a GL name passes 0 here and so clears the record for all units, which
        // costs no more than a few repeated binds.
        forgetBinding(slot.name);
        slot = TextureSlot();
        m_freeSlots.push_back(i);
    }
}

void GLES2Renderer::uploadAhead() {
    if (m_uploads != m_uploadsAtFrameStart) return;  // this frame paid for uploads already
    size_t bytes = 0;
    TextureCache::getInstance()->forEachTexture([this, &bytes](Texture2D* texture) {
        // Only textures this renderer has never seen: one it let go (idle, evicted) or lost with
        // a context comes back when it is drawn again.
        if (!texture || texture->getRendererHandle() != 0) return true;
        const size_t size = texture->getPixels().size();
        // The test for bytes > 0 lets the first texture go up even if it alone exceeds the budget;
        // otherwise a very large one would have to wait until it is drawn.
        if (bytes > 0 && bytes + size > kUploadAheadBytesPerFrame) return false;
        // This gives the texture a handle even if the upload is refused, so the handle test above
        // passes over it in later frames.
        textureName(texture);  // one that cannot go up is logged once and drawn as nothing
        bytes += size;
        return bytes < kUploadAheadBytesPerFrame;
    });
}

void GLES2Renderer::endFrame() {
    if (m_inFrame && m_ready) {
        // The flush comes first, so the deletions and uploads that follow cannot disturb quads
        // still in the queue.
        flush();
        evictIdleTextures();
        uploadAhead();
        // Hand the frame's commands to the GL now: a surface that is never swapped (offscreen)
        // would otherwise queue every frame's commands for ever.
        glFlush();
    }
    m_inFrame = false;
    auto elapsed = std::chrono::steady_clock::now() - m_frameStart;
    // Measures the time from beginFrame() to here on the CPU; glFlush() does not wait for the GPU
    // to finish.
    m_stats.frameTimeMs = std::chrono::duration<float, std::milli>(elapsed).count();
}

// Copies the bound framebuffer as RGBA rows, top row first. Inside a frame the queued quads are
// drawn first, so the picture is complete up to this point. On failure the three outputs keep
// their old values.
bool GLES2Renderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (m_inFrame && m_ready) flush();
    int x = 0, y = 0, w = m_surfaceWidth, h = m_surfaceHeight;
    if (w <= 0 || h <= 0) {
        x = std::max(0, int(std::lround(m_viewport.origin.x)));
        y = std::max(0, int(std::lround(m_viewport.origin.y)));
        // The part left of or below the surface is cut off: an origin of -10 with a width of 100
        // gives x = 0 and w = 90.
        w = int(std::lround(m_viewport.getMaxX())) - x;
        h = int(std::lround(m_viewport.getMaxY())) - y;
    }
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    // Clears errors left by earlier calls, so the check after glReadPixels() reports only this
    // read. The limit of 16 ends the loop if GL goes on returning an error.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL hands the bottom row first.
    rgba.resize(raw.size());
    size_t row = size_t(w) * 4;
    // With h = 3, output row 0 takes raw row 2, row 1 takes row 1 and row 2 takes row 0.
    for (int r = 0; r < h; ++r) std::memcpy(&rgba[size_t(r) * row], &raw[size_t(h - 1 - r) * row], row);
    width = w;
    height = h;
    return true;
}

}  // namespace engine
