#pragma once

#include "engine/Color.h"
#include "engine/EmbeddedImage.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"
#include "engine/Value.h"
#include "engine/backend/RenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The parameters of a particle effect, as the common particle-designer property lists write
/// them. Angles are in degrees (0 = right, counter-clockwise), distances in design units,
/// times in seconds. Each "...Var" is the half-width of a uniform variation.
struct ParticleConfig {
    /// How particles move: under gravity from the emitter, or on circles around it.
    enum class Emitter { Gravity = 0, Radial = 1 };

    int maxParticles = 0;
    float duration = -1;    ///< Emission time; -1 emits forever.
    float emissionRate = 0; ///< Particles a second (maxParticles / life when the file has none).
    Emitter emitter = Emitter::Gravity;
    float angle = 0, angleVar = 0;
    float life = 0, lifeVar = 0;
    float sourceX = 0, sourceY = 0; ///< Emitter position the file was designed at (unused).
    float posVarX = 0, posVarY = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0; ///< endSize -1: particles keep their start size.
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};

    // Gravity emitter.
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radial emitter.
    float startRadius = 0, startRadiusVar = 0; ///< "maxRadius" in the file.
    float endRadius = 0, endRadiusVar = 0;     ///< "minRadius" in the file.
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    int blendSource = 770;    ///< GL blend factor (770 = source alpha).
    int blendDestination = 1; ///< GL blend factor (1 = one: additive).
    std::string textureFile;  ///< Image named by the file ("" when none).
    std::string textureData;  ///< Embedded image, base64 (usually gzip-compressed).

    /// True when the blend function adds the particles' light onto what lies below.
    bool additive() const { return blendDestination == 1; }

    /// Reads a particle dictionary. Returns nothing, with `error` set, when it has no
    /// maxParticles or no particle lifespan; numbers out of sane ranges are clamped.
    static std::optional<ParticleConfig> fromDictionary(const ValueMap& dict,
                                                        std::string* error = nullptr);
};

/// A particle effect: emits particles from its origin as its configuration says and draws
/// them as textured, tinted, spinning squares. Made from a particle property list: its image is
/// the file it names (relative to itself) or, when there is none, the image it embeds (kept in
/// the texture cache under the named path, so systems from one file share it); a texture and
/// rectangle the caller sets afterwards replace either.
/// Particles move freely in the world by default (moving the emitter leaves them behind).
/// Holds its texture. With auto-remove, the system removes itself from its parent once it
/// has stopped and its last particle died.
class ParticleSystem : public Node {
public:
    /// Where particles live relative to the emitter.
    enum class PositionType {
        Free,     ///< In the world: they stay where they were emitted.
        Relative, ///< Relative to the emitter's parent.
        Grouped,  ///< Relative to the emitter: they move with it.
    };

    /// A system from a particle property list (autoreleased); null, and one log line, when
    /// the file is missing or is no particle file. The node is placed where the file says.
    static ParticleSystem* create(const std::string& plistFile);
    /// A system from a configuration and an optional texture (autoreleased).
    static ParticleSystem* createWithConfig(const ParticleConfig& config,
                                            Texture2D* texture = nullptr);
    /// Sets the system up from a file; false (logged) when it cannot be used.
    bool initWithFile(const std::string& plistFile);
    /// Sets the system up from a configuration.
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

    /// Draws every particle with the whole texture (overrides the file's image).
    void setTexture(Texture2D* texture);
    /// Draws every particle with a rectangle (texels, origin top left) of the texture.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    Texture2D* getTexture() const { return texture_.get(); }
    /// With false the particles blend normally instead of adding light.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const { return blend_ == BlendMode::Additive; }
    /// Any blend mode (setBlendAdditive covers the usual two).
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }
    /// With true the system leaves its parent once finished.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// Chooses where particles live (Free by default).
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    /// Emission time in seconds (-1 = forever).
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    /// Particles emitted per second.
    void setEmissionRate(float rate) { config_.emissionRate = rate; }
    float getEmissionRate() const { return config_.emissionRate; }
    /// The configuration in use.
    const ParticleConfig& getConfig() const { return config_; }
    /// Reseeds the variation generator (each system starts from the same seed, so a run is
    /// reproducible).
    void setRandomSeed(std::uint32_t seed) { rng_.seed(seed); }

    /// Stops emitting; living particles finish their lives.
    void stopSystem();
    /// Drops every particle and starts emitting again.
    void resetSystem();
    /// True while emitting.
    bool isActive() const { return active_; }
    /// Particles alive now.
    unsigned getParticleCount() const { return static_cast<unsigned>(particles_.size()); }

    void update(float dt) override;
    void draw(Renderer& renderer) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 pos;      // relative to the emitter at emission
        Vec2 startPos; // emitter (world or parent space) at emission
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    float random11();
    void emitOne();
    Vec2 emitterPosition() const;

    ParticleConfig config_;
    Ref<Texture2D> texture_;
    Rect textureRect_;
    BlendMode blend_ = BlendMode::Additive;
    PositionType positionType_ = PositionType::Free;
    bool autoRemove_ = false;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::minstd_rand rng_{12345};
};

} // namespace eng
