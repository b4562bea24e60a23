#pragma once
// Particles from a ".particle" file: each starts near the emitter, flies at a speed and an angle, falls with the
// gravity, and changes size and colour over its life. Particles live in the emitter's space, so they move with it.
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <random>
#include <string>
#include <vector>

namespace engine {

struct ParticleSettings {
    std::string texture;
    int maxParticles = 0;
    float rate = 0;       // particles a second
    float duration = -1;  // seconds of emission; -1 until stopped
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from the right: 90 is up
    float speed = 0, speedVariance = 0;
    Vec2 gravity, positionVariance;
    float startSize = 0, endSize = 0;
    Color4 startColor, endColor;
    bool additive = false;

    // Parsed once per file; none, with one line naming the file and the fault, when missing or malformed.
    static const ParticleSettings* load(const std::string& file);
};

class ParticleEmitter : public Node {
public:
    // An emitter that emits nothing, with a warning, when the file is missing or bad.
    static Ref<ParticleEmitter> create(const std::string& file);
    ParticleEmitter();
    explicit ParticleEmitter(ParticleSettings settings);
    // Starts again with the settings of another file; false (emitting nothing) when it is missing or bad.
    bool setFile(const std::string& file);
    void setSettings(ParticleSettings settings);

    // No new particles; those alive live out their lives.
    void stop();
    // Clears the particles and emits from the start again.
    void restart();
    bool isActive() const { return active_; }
    int particleCount() const { return int(particles_.size()); }
    const ParticleSettings& settings() const { return settings_; }

    void update(float dt) override;
    void draw(DrawContext& context, const Transform& toWorld) override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 1;
    };
    void emit();
    float vary(float value, float variance);

    ParticleSettings settings_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0, owed_ = 0;
    bool active_ = true;
    std::minstd_rand random_;
};

}  // namespace engine
