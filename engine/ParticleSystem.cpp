/*
 * Turns particle property lists into configurations, then simulates the particles and draws them
 * as textured quads. Both factories end in initWithConfig, which stores the configuration and
 * schedules updates; the file route first parses the dictionary and finds a texture. After that
 * update() emits, ages and moves particles, and draw() rebuilds the vertices from whatever is
 * alive. emitOne() records emitterPosition() in each particle and draw() compares it with the
 * current one, so both must use the same position type: choose it before particles are emitted.
 */
#include "engine/ParticleSystem.h"

#include "engine/EmbeddedImage.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace eng {

namespace {

// Bounds that no designed effect reaches; they keep a hostile file from sizing the particle
// pool or producing non-finite geometry.
constexpr int kMaxParticles = 10000;
// Also keeps a number small enough that converting it to int, as for maxParticles, is well
// defined.
constexpr float kMaxMagnitude = 1e6f;

// Reads one number, giving the fallback when the key is absent or the value is not finite. The
// finite test has to come before the clamp, because std::clamp would pass a NaN straight through.
float number(const ValueMap& d, const char* key, float fallback = 0) {
    const Value& v = valueFor(d, key);
    if (v.isNull()) {
        return fallback;
    }
    float f = v.asFloat();
    if (!std::isfinite(f)) {
        return fallback;
    }
    return std::clamp(f, -kMaxMagnitude, kMaxMagnitude);
}

// Joins the prefix with each channel name, so "startColor" reads "startColorRed" and so on. An
// absent channel becomes 0, which means the colour defaults in ParticleConfig do not apply to a
// configuration read from a dictionary.
Color4F color(const ValueMap& d, const std::string& prefix) {
    Color4F c;
    c.r = number(d, (prefix + "Red").c_str());
    c.g = number(d, (prefix + "Green").c_str());
    c.b = number(d, (prefix + "Blue").c_str());
    c.a = number(d, (prefix + "Alpha").c_str());
    return c;
}

} // namespace

std::optional<ParticleConfig> ParticleConfig::fromDictionary(const ValueMap& d,
                                                             std::string* error) {
    // Only the particle count and the lifespan are required; every later key has a fallback.
    if (valueFor(d, "maxParticles").isNull()) {
        if (error) {
            *error = "no \"maxParticles\"";
        }
        return std::nullopt;
    }
    if (valueFor(d, "particleLifespan").isNull()) {
        if (error) {
            *error = "no \"particleLifespan\"";
        }
        return std::nullopt;
    }
    ParticleConfig c;
    c.maxParticles = std::clamp(static_cast<int>(number(d, "maxParticles")), 0, kMaxParticles);
    c.duration = number(d, "duration", -1);
    // Only the value 1 selects the radial emitter; every other value means gravity.
    c.emitter = valueFor(d, "emitterType").asInt() == 1 ? Emitter::Radial : Emitter::Gravity;
    c.angle = number(d, "angle");
    c.angleVar = number(d, "angleVariance");
    c.life = std::max(0.0f, number(d, "particleLifespan"));
    c.lifeVar = number(d, "particleLifespanVariance");
    c.sourceX = number(d, "sourcePositionx");
    c.sourceY = number(d, "sourcePositiony");
    c.posVarX = number(d, "sourcePositionVariancex");
    c.posVarY = number(d, "sourcePositionVariancey");
    c.startSize = number(d, "startParticleSize");
    c.startSizeVar = number(d, "startParticleSizeVariance");
    // The fallback is the -1 marker that emitOne() tests for, so a file without a finish size
    // keeps its particles at their start size.
    c.endSize = number(d, "finishParticleSize", -1);
    c.endSizeVar = number(d, "finishParticleSizeVariance");
    c.startSpin = number(d, "rotationStart");
    c.startSpinVar = number(d, "rotationStartVariance");
    c.endSpin = number(d, "rotationEnd");
    c.endSpinVar = number(d, "rotationEndVariance");
    c.startColor = color(d, "startColor");
    c.startColorVar = color(d, "startColorVariance");
    c.endColor = color(d, "finishColor");
    c.endColorVar = color(d, "finishColorVariance");

    c.gravityX = number(d, "gravityx");
    c.gravityY = number(d, "gravityy");
    c.speed = number(d, "speed");
    c.speedVar = number(d, "speedVariance");
    c.radialAccel = number(d, "radialAcceleration");
    c.radialAccelVar = number(d, "radialAccelVariance");
    c.tangentialAccel = number(d, "tangentialAcceleration");
    c.tangentialAccelVar = number(d, "tangentialAccelVariance");
    c.rotationIsDir = valueFor(d, "rotationIsDir").asBool();

    // The file's maximum radius is where a particle starts and the minimum is where it ends, so a
    // typical radial effect moves inwards.
    c.startRadius = number(d, "maxRadius");
    c.startRadiusVar = number(d, "maxRadiusVariance");
    c.endRadius = number(d, "minRadius");
    c.endRadiusVar = number(d, "minRadiusVariance");
    c.rotatePerSecond = number(d, "rotatePerSecond");
    c.rotatePerSecondVar = number(d, "rotatePerSecondVariance");

    c.blendSource =
        valueFor(d, "blendFuncSource").isNull() ? 770 : valueFor(d, "blendFuncSource").asInt();
    c.blendDestination = valueFor(d, "blendFuncDestination").isNull()
                             ? 1
                             : valueFor(d, "blendFuncDestination").asInt();
    c.textureFile = valueFor(d, "textureFileName").asString();
    c.textureData = valueFor(d, "textureImageData").asString();

    // Without a positive rate, emit just fast enough to keep the pool full: 200 particles living 4
    // seconds give 50 a second. A zero lifespan would divide by zero, so the rate becomes 0 and
    // update() emits nothing.
    float rate = number(d, "emissionRate");
    if (rate > 0) {
        c.emissionRate = rate;
    } else if (c.life > 0) {
        c.emissionRate = static_cast<float>(c.maxParticles) / c.life;
    } else {
        c.emissionRate = 0;
    }
    return c;
}

namespace {

// The texture of an embedded image; null with `problem` set when it cannot be used. A key
// shares one texture between the systems made from one file.
Texture2D* embeddedTexture(const std::string& data, const std::string& key, std::string& problem) {
    TextureCache* cache = TextureCache::getInstance();
    // An empty key means the particle file named no image; the texture is then neither looked up
    // nor cached, and each such system decodes its own.
    if (!key.empty()) {
        if (Texture2D* cached = cache->textureForKey(key)) {
            return cached;
        }
    }
    Image image;
    if (!decodeEmbeddedImage(data, image, problem)) {
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        problem = "no texture could be made of it";
        return nullptr;
    }
    if (!key.empty()) {
        cache->addTexture(key, texture);
    }
    return texture;
}

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// A new system starts with one reference, which autorelease() hands to the pool, so a caller who
// keeps the result must retain it or give it an owner before the next drain. The shared
// createAutoreleased() cannot be used here because the constructor is protected.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    if (!p->initWithFile(plistFile)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* p = new ParticleSystem();
    if (!p->initWithConfig(config, texture)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(plistFile, text)) {
        return false; // getContents logged the missing file
    }
    // An empty dictionary counts as a failure, whether the text could not be parsed or simply held
    // nothing.
    ValueMap dict = PropertyList::parseDictionary(text, plistFile);
    if (dict.empty()) {
        return false;
    }
    std::string error;
    std::optional<ParticleConfig> config = ParticleConfig::fromDictionary(dict, &error);
    if (!config) {
        log("particle file '%s' cannot be used: %s", plistFile.c_str(), error.c_str());
        return false;
    }
    // The named file wins; the embedded image stands in when that file is not there.
    Texture2D* texture = nullptr;
    std::string local; // the named image, relative to the particle file
    if (!config->textureFile.empty()) {
        // Keeps the slash when taking the folder: "fx/fire.plist" naming "spark.png" gives
        // "fx/spark.png". A particle file without a folder uses the image name unchanged.
        size_t slash = plistFile.find_last_of('/');
        local = slash == std::string::npos ? config->textureFile
                                           : plistFile.substr(0, slash + 1) + config->textureFile;
        FileUtils* files = FileUtils::getInstance();
        // A bare name under the search paths also works.
        const std::string& name = files->isFileExist(local) ? local : config->textureFile;
        // Checked again because the fallback name may not exist either; the embedded image gets
        // its turn only when no texture came from a file.
        if (files->isFileExist(name)) {
            texture = TextureCache::getInstance()->addImage(name);
        }
    }
    std::string problem;
    if (!texture && !config->textureData.empty()) {
        texture = embeddedTexture(config->textureData, local, problem);
    }
    // A missing image does not fail the load. A non-empty problem means an embedded image was
    // present but unusable; otherwise there was nothing to decode or load. Keying the message by
    // particle file keeps many systems made from one file from repeating it.
    if (!texture && !problem.empty()) {
        logOnce("particle-image:" + plistFile,
                "particle file '%s': its embedded image (\"textureImageData\") cannot be used: "
                "%s; particles are drawn as squares until a texture is set",
                plistFile.c_str(), problem.c_str());
    } else if (!texture) {
        logOnce("particle-image:" + plistFile,
                "particle file '%s' has no usable image ('%s'); particles are drawn as squares "
                "until a texture is set",
                plistFile.c_str(), config->textureFile.c_str());
    }
    if (!initWithConfig(*config, texture)) {
        return false;
    }
    // Done here rather than in initWithConfig(), so systems made by createWithConfig() are not
    // moved to the configured source position.
    setPosition(Vec2(config->sourceX, config->sourceY));
    return true;
}

// Shared last step of both factories. config.maxParticles must not be negative, since it is
// converted to size_t here and in update(); fromDictionary() guarantees that for files.
bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (!Node::init()) {
        return false;
    }
    config_ = config;
    blend_ = blendModeFromGl(config.blendSource, config.blendDestination);
    setTexture(texture);
    // Only the starting capacity is limited to 1024; a larger pool grows as particles are emitted.
    particles_.reserve(static_cast<size_t>(std::min(config.maxParticles, 1024)));
    scheduleUpdate();
    return true;
}

// Assigning to the Ref takes the new reference before dropping the old one, so setting the current
// texture again is harmless. Null is allowed and leaves an empty rectangle, which draw() then
// ignores.
void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
    textureRect_ = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
}

void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    texture_ = texture;
    textureRect_ = rect;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    blend_ = additive ? BlendMode::Additive : BlendMode::Normal;
}

// Leaves particles_ alone so that update() can age out the living ones. update() also calls this
// itself when the duration has passed.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

// Does not reseed the generator, so a restarted run differs from the first unless setRandomSeed()
// is called too.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Maps the generator's range linearly onto -1 to 1, both ends included. Each call advances the
// generator, so adding, removing or reordering calls in emitOne() changes all the particles that
// follow from the same seed.
float ParticleSystem::random11() {
    return static_cast<float>(rng_() - std::minstd_rand::min()) /
               static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min()) * 2.0f -
           1.0f;
}

// The reference point in the space the particles live in: world space for Free, the parent's space
// for Relative, and zero for Grouped, where nothing needs compensating.
Vec2 ParticleSystem::emitterPosition() const {
    switch (positionType_) {
    case PositionType::Free:
        return convertToWorldSpace(Vec2());
    case PositionType::Relative:
        return getPosition();
    case PositionType::Grouped:
        break;
    }
    return Vec2();
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * random11());
    // Drops a particle with no life before anything divides by timeToLive. With life 1, variance 2
    // and a draw of -0.75 the sum is -0.5, clamped to 0, and no particle is added.
    if (p.timeToLive <= 0) {
        return;
    }
    p.pos = Vec2(c.posVarX * random11(), c.posVarY * random11());
    p.startPos = emitterPosition();

    auto colour = [this](const Color4F& base, const Color4F& var) {
        Color4F out;
        out.r = clamp01(base.r + var.r * random11());
        out.g = clamp01(base.g + var.g * random11());
        out.b = clamp01(base.b + var.b * random11());
        out.a = clamp01(base.a + var.a * random11());
        return out;
    };
    Color4F start = colour(c.startColor, c.startColorVar);
    Color4F end = colour(c.endColor, c.endColorVar);
    p.color = start;
    // Changes are stored per second, so update() only multiplies by dt: alpha going from 1 to 0
    // over 2 seconds gives -0.5. Both ends were clamped first, so the path between them stays in
    // range.
    p.deltaColor = {(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                    (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * random11());
    // Tests the configured value, not the varied one; with -1 deltaSize keeps its default of 0.
    if (c.endSize != -1) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * random11());
        p.deltaSize = (endSize - p.size) / p.timeToLive;
    }
    float startSpin = c.startSpin + c.startSpinVar * random11();
    float endSpin = c.endSpin + c.endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.timeToLive;

    float angle = (c.angle + c.angleVar * random11()) * kPi / 180.0f;
    if (c.emitter == ParticleConfig::Emitter::Gravity) {
        float speed = c.speed + c.speedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random11();
        if (c.rotationIsDir) {
            // atan2 measures counter-clockwise while rotation is clockwise, hence the minus: a
            // particle heading straight up gets -90. This replaces the start spin once, at
            // emission; update() still applies deltaRotation and does not realign the particle
            // when its direction changes.
            p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180.0f / kPi;
        }
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * random11();
        float endRadius = c.endRadius + c.endRadiusVar * random11();
        p.radius = startRadius;
        // An end radius of -1 keeps the particle on its starting circle.
        p.deltaRadius = c.endRadius == -1 ? 0 : (endRadius - startRadius) / p.timeToLive;
        p.angle = angle;
        // Despite the field's name this holds radians per second, matching p.angle, to which
        // update() adds it.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * random11()) * kPi / 180.0f;
    }
    particles_.push_back(p);
}

// Emits first, then ages and moves everything, so a new particle is advanced by the full dt in the
// frame it is born. One that lives no longer than dt is therefore never drawn.
void ParticleSystem::update(float dt) {
    const ParticleConfig& c = config_;
    if (active_ && c.emissionRate > 0) {
        float rate = 1.0f / c.emissionRate;
        // Time is not saved up while the pool is full; otherwise the places freed later would be
        // refilled in a burst.
        if (particles_.size() < static_cast<size_t>(c.maxParticles)) {
            emitCounter_ += dt;
        }
        // At 50 a second each particle costs 0.02 seconds, so a dt of 0.05 emits two and carries
        // 0.01 over. The cost is subtracted even when emitOne() drops the particle, which lets the
        // loop end.
        while (particles_.size() < static_cast<size_t>(c.maxParticles) && emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (c.duration != -1 && c.duration < elapsed_) {
            stopSystem();
        }
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Fills the gap with the last particle instead of shifting the rest, so drawing order
            // is not emission order. The index stays put because the moved particle has not been
            // updated yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (c.emitter == ParticleConfig::Emitter::Gravity) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly at its origin has no outward direction; radial stays zero, which
            // avoids a division by zero and leaves gravity as the only acceleration.
            if (len > 0) {
                radial = p.pos / len;
            }
            // The outward direction turned a quarter turn counter-clockwise.
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel +
                         Vec2(c.gravityX, c.gravityY);
            // Velocity is updated before position, so this frame's acceleration already affects
            // the move.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is computed afresh from angle and radius, replacing the random offset set
            // at emission, so the position variance has no effect here. Angle 0 with radius 10
            // gives (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Rounding or a long last step could take a shrinking particle below zero, which would
        // turn its square inside out.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Kept as the last step because leaving the parent can drop the final reference to this
    // system; no member may be touched after it.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer) {
    if (particles_.empty()) {
        return;
    }
    Vec2 here = emitterPosition();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture_) {
        float tw = static_cast<float>(texture_->getPixelsWide());
        float th = static_cast<float>(texture_->getPixelsHigh());
        // Converts the texel rectangle to texture coordinates, limited to the texture's edges.
        // Without a texture the full 0 to 1 range stays.
        u0 = clamp01(textureRect_.getMinX() / tw);
        u1 = clamp01(textureRect_.getMaxX() / tw);
        v0 = clamp01(textureRect_.getMinY() / th);
        v1 = clamp01(textureRect_.getMaxY() / th);
    }
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    // Clearing keeps the capacity, so later frames reuse the memory.
    vertices_.clear();
    for (const Particle& p : particles_) {
        // Cancels the emitter's movement since emission. If it moved from (100, 0) to (130, 0), a
        // particle at (5, 0) is drawn at (-25, 0) relative to the node, which is still 105 in the
        // outer space.
        Vec2 centre = positionType_ == PositionType::Grouped ? p.pos : p.pos - (here - p.startPos);
        float half = p.size / 2;
        // Clamped again because the last time step can overshoot the end colour; the node's
        // opacity scales alpha only.
        Color4F cf{clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b),
                   clamp01(p.color.a) * opacity};
        Color4B col = cf.toColor4B();
        // Rotation is clockwise, in degrees.
        float r = -p.rotation * kPi / 180.0f;
        float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) {
            return Vec2(centre.x + x * cr - y * sr, centre.y + x * sr + y * cr);
        };
        Vec2 bl = corner(-half, -half), br = corner(half, -half);
        Vec2 tr = corner(half, half), tl = corner(-half, half);
        // Four vertices per particle, counter-clockwise from bottom left; drawQuads() is given the
        // particle count, so the two must stay in step. The bottom corners take v1 because texture
        // rows count from the top.
        vertices_.push_back({bl.x, bl.y, col, u0, v1});
        vertices_.push_back({br.x, br.y, col, u1, v1});
        vertices_.push_back({tr.x, tr.y, col, u1, v0});
        vertices_.push_back({tl.x, tl.y, col, u0, v0});
    }
    // As quads, so that unturned particles are copied rather than rasterised as triangles.
    renderer.drawQuads(texture_.get(), vertices_.data(), static_cast<int>(particles_.size()),
                       blend_);
}

} // namespace eng
