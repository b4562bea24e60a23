/*
 * Simulates and draws particles as described by a settings file. ParticleSettings::load() parses
 * and checks a file and caches the result; setSettings() takes a copy, fetches the texture and
 * restarts the emitter. Each update() ages and moves the living particles, removes the expired
 * ones and then emits new ones, while draw() derives size and colour from age. Positions are in
 * the node's own space, so moving the node carries its living particles along.
 */
#include "engine/widgets/ParticleEmitter.h"

#include "engine/base/Log.h"
#include "engine/render/DrawContext.h"
#include "engine/res/Files.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/Values.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace engine {
namespace {

constexpr int kMostParticles = 10000;  // a guard against a runaway file, far above what any effect needs

std::map<std::string, ParticleSettings, std::less<>>& settingsCache() {
    // A map keeps its entries in place, so the pointers that load() returns stay valid as other
    // files are added.
    static std::map<std::string, ParticleSettings, std::less<>> cache;
    return cache;
}

uint8_t mix(uint8_t from, uint8_t to, float t) {
    // From 200 to 100 at 0.25 gives 175. With t from 0 to 1 the result stays between the two ends
    // and fits a byte.
    return uint8_t(std::lround(float(from) + (float(to) - float(from)) * t));
}

}  // namespace

// Returns null after a warning on failure. Failures are not cached, so the next call reads the
// file again.
const ParticleSettings* ParticleSettings::load(const std::string& file) {
    if (auto found = settingsCache().find(file); found != settingsCache().end()) return &found->second;
    auto text = Files::instance().readText(file);
    if (!text) {
        log::warn("{}: no such particle file", file);
        return nullptr;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
        log::warn("{}:{}: {}", file, document.ErrorLineNum(), xml::describeError(document));
        return nullptr;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("particle");
    if (!root) {
        log::warn("{}: not a particle file (no <particle>)", file);
        return nullptr;
    }
    xml::Attributes a(*root);
    ParticleSettings s;
    s.texture = a.required("texture");
    s.maxParticles = a.integer("maxParticles");
    s.rate = a.number("rate");
    // A negative duration means that the emitter does not stop by itself.
    s.duration = a.number("duration", -1);
    s.life = a.number("life", 1);
    s.lifeVariance = a.number("lifeVar");
    s.angle = a.number("angle", 90);
    s.angleVariance = a.number("angleVar");
    s.speed = a.number("speed");
    s.speedVariance = a.number("speedVar");
    s.gravity = a.pair("gravity");
    s.positionVariance = a.pair("posVar");
    s.startSize = a.number("startSize");
    // Without an end value, size and colour stay constant over a particle's life.
    s.endSize = a.number("endSize", s.startSize);
    s.startColor = a.rgba("startColor");
    s.endColor = a.rgba("endColor", s.startColor);
    std::string blend = a.text("blend", "normal");
    s.additive = blend == "additive";
    if (blend != "additive" && blend != "normal") a.fail("blend", "is neither additive nor normal");
    // The range checks run only when every attribute was read without a fault. A rate of zero
    // passes and emits nothing.
    if (a.ok() && (s.maxParticles < 0 || s.maxParticles > kMostParticles)) a.fail("maxParticles", "out of range");
    if (a.ok() && (s.rate < 0 || s.life <= 0)) a.fail(s.rate < 0 ? "rate" : "life", "must be positive");
    if (!a.ok()) {
        log::warn("{}:{}: {}", file, a.line(), a.fault());
        return nullptr;
    }
    return &settingsCache().emplace(file, std::move(s)).first->second;
}

Ref<ParticleEmitter> ParticleEmitter::create(const std::string& file) {
    auto emitter = make<ParticleEmitter>();
    emitter->setFile(file);
    return emitter;
}

ParticleEmitter::ParticleEmitter() : ParticleEmitter(ParticleSettings{}) {}

ParticleEmitter::ParticleEmitter(ParticleSettings settings) {
    setAnchorPoint({0.5f, 0.5f});
    setSettings(std::move(settings));
    scheduleUpdate();
}

bool ParticleEmitter::setFile(const std::string& file) {
    const ParticleSettings* settings = ParticleSettings::load(file);
    // A file that fails to load replaces the current settings with the defaults instead of keeping
    // them.
    setSettings(settings ? *settings : ParticleSettings{});
    return settings != nullptr;
}

void ParticleEmitter::setSettings(ParticleSettings settings) {
    settings_ = std::move(settings);
    texture_ = settings_.texture.empty() ? nullptr : TextureCache::instance().get(settings_.texture);
    // Reserves the most that update() lets live at once, so emitting does not reallocate. The
    // count must not be negative, as it would turn into a huge size; load() guarantees this for
    // files, other callers must see to it.
    particles_.reserve(size_t(settings_.maxParticles));
    restart();
}

// Stops emission only; update() lets the living particles finish.
void ParticleEmitter::stop() { active_ = false; }

void ParticleEmitter::restart() {
    particles_.clear();
    elapsed_ = 0;
    owed_ = 0;
    // With no room for particles the emitter stays inactive.
    active_ = settings_.maxParticles > 0;
}

float ParticleEmitter::vary(float value, float variance) {
    std::uniform_real_distribution<float> spread(-1, 1);
    // Spreads evenly to both sides: 90 with a variance of 15 gives 75 to 105.
    return value + variance * spread(random_);
}

void ParticleEmitter::emit() {
    Particle p;
    Size size = contentSize();
    p.position = {size.width / 2 + vary(0, settings_.positionVariance.x),
                  size.height / 2 + vary(0, settings_.positionVariance.y)};
    // Degrees run anticlockwise from the x axis, so 90 at speed 100 starts straight up with a
    // velocity of (0, 100).
    float radians = vary(settings_.angle, settings_.angleVariance) * std::numbers::pi_v<float> / 180;
    float speed = vary(settings_.speed, settings_.speedVariance);
    p.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
    // A variance larger than the life could give zero or less; the floor keeps the division by
    // life in draw() valid.
    p.life = std::max(0.01f, vary(settings_.life, settings_.lifeVariance));
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts on this step's movement.
        p.velocity = p.velocity + settings_.gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // Comes after the ageing, so that a stopped emitter still clears itself.
    if (!active_) return;
    // The fraction carries over between frames: a rate of 50 at a dt of 0.05 owes 2.5, which emits
    // two and keeps 0.5. New particles start at age 0, as the ageing is already done.
    owed_ += settings_.rate * dt;
    while (owed_ >= 1 && int(particles_.size()) < settings_.maxParticles) {
        emit();
        owed_ -= 1;
    }
    owed_ = std::min(owed_, 1.f);  // a full emitter does not save up a burst
    elapsed_ += dt;
    // Checked after emission, so even a duration of 0 gets one update that may emit.
    if (settings_.duration >= 0 && elapsed_ >= settings_.duration) active_ = false;
}

void ParticleEmitter::draw(DrawContext& context, const Transform& toWorld) {
    if (!texture_ || particles_.empty()) return;
    Rect whole{{0, 0}, {float(texture_->pixelWidth()), float(texture_->pixelHeight())}};
    float opacity = float(displayedOpacity()) / 255;
    Blend previous = context.blend();
    context.setBlend(settings_.additive ? Blend::Additive : Blend::Normal);
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.life, 0.f, 1.f);
        float size = settings_.startSize + (settings_.endSize - settings_.startSize) * t;
        const Color4 &from = settings_.startColor, &to = settings_.endColor;
        // The node's opacity scales the alpha alone: 200 at opacity 128 gives 100.
        Color4 c{mix(from.r, to.r, t), mix(from.g, to.g, t), mix(from.b, to.b, t),
                 uint8_t(float(mix(from.a, to.a, t)) * opacity)};
        context.quad(texture_.get(), whole, toWorld, {{p.position.x - size / 2, p.position.y - size / 2}, {size, size}},
                     c);
    }
    // Puts back the caller's blend mode, so that additive drawing does not leak into later nodes.
    context.setBlend(previous);
}

}  // namespace engine
