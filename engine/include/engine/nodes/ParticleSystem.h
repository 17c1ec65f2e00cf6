// A particle emitter in gravity mode. Particles live in the node's own space: they are emitted
// around the source position, move with the node when it moves, and are drawn through the node's
// transform (its scale and rotation apply). They are plain data of the node, so removing the
// node removes them at once. The simulation runs only while the node is on stage.
//
// Angles are degrees counter-clockwise from +x (90 = up), unlike node rotation. Every random draw
// comes from the system's own generator, seeded from a process-wide seed and a per-system counter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1;
    /// End size meaning "keep the start size".
    static constexpr float kStartSizeEqualToEndSize = -1;

    struct Particle {
        Vec2 position;  // node space, points
        Vec2 velocity;  // points/s
        float radialAccel = 0;
        float tangentialAccel = 0;
        Color4F color;
        Color4F colorPerSecond;
        float size = 0;  // points
        float sizePerSecond = 0;
        float lifeLeft = 0;  // s
    };

    /// An emitter holding up to `totalParticles`, emitting nothing until configured.
    static Ptr<ParticleSystem> create(int totalParticles);
    /// Swirling coloured blossoms around the centre of the screen, endless, additive.
    static Ptr<ParticleSystem> createFlower();
    /// Flakes falling from the top edge of the screen, endless, normal blending.
    static Ptr<ParticleSystem> createSnow();
    /// A short burst from the centre of the screen; it stops emitting after 0.1 s.
    static Ptr<ParticleSystem> createExplosion();
    const char* typeName() const override { return "Particles"; }

    /// Seeds every system created from now on; the same seed repeats the same particles.
    static void setDefaultSeed(uint64_t seed);

    // --- settings -----------------------------------------------------------------------------
    /// Capacity in particles; lowering it drops the particles beyond it.
    void setTotalParticles(int total);
    int getTotalParticles() const { return totalParticles_; }
    /// Particles per second.
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    /// Seconds of emission, or kDurationInfinity.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    /// Points/s².
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    /// Points/s.
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    /// Points/s² away from the source (negative pulls in).
    void setRadialAccel(float a) { radialAccel_ = a; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float a) { radialAccelVar_ = a; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    /// Points/s² across the line from the source, counter-clockwise positive.
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }
    /// Degrees counter-clockwise from +x of the starting direction.
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    /// Seconds a particle lives.
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    /// Points across at birth.
    void setStartSize(float points) { startSize_ = points; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float points) { startSizeVar_ = points; }
    float getStartSizeVar() const { return startSizeVar_; }
    /// Points across at death, or kStartSizeEqualToEndSize.
    void setEndSize(float points) { endSize_ = points; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float points) { endSizeVar_ = points; }
    float getEndSizeVar() const { return endSizeVar_; }
    /// Colour at birth, channels 0..1.
    void setStartColor(Color4F c) { startColor_ = c; }
    Color4F getStartColor() const { return startColor_; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    Color4F getStartColorVar() const { return startColorVar_; }
    /// Colour at death, channels 0..1.
    void setEndColor(Color4F c) { endColor_ = c; }
    Color4F getEndColor() const { return endColor_; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    Color4F getEndColorVar() const { return endColorVar_; }
    /// Where particles are born, in node space points.
    void setSourcePosition(Vec2 p) { sourcePosition_ = p; }
    Vec2 getSourcePosition() const { return sourcePosition_; }
    /// Half extent (points) of the box around the source that particles are born in.
    void setPosVar(Vec2 v) { posVar_ = v; }
    Vec2 getPosVar() const { return posVar_; }
    /// The picture of every particle, from the texture cache; a missing one logs and leaves
    /// solid squares.
    void setTexture(const std::string& file);
    /// The picture of every particle; null draws solid squares.
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_; }
    /// Additive blending (glows) instead of normal.
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }
    /// Removes the node from its parent once emission is over and the last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // --- state --------------------------------------------------------------------------------
    /// Drops every particle and starts emitting anew from time 0.
    void resetSystem();
    /// Stops emitting; living particles play out.
    void stopSystem();
    /// True while emitting.
    bool isActive() const { return active_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// The living particles, in no particular order.
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnter() override;
    void onExit() override;
    /// Emits and moves particles by dt seconds.
    void update(float dt) override;
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

protected:
    explicit ParticleSystem(int totalParticles);

private:
    /// Uniform in [-1, 1).
    float randomMinus1To1();
    void emitParticle();

    static uint64_t defaultSeed_;
    static uint64_t systemsCreated_;
    uint64_t rngState_ = 0;

    int totalParticles_ = 0;
    float emissionRate_ = 0;
    float duration_ = kDurationInfinity;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0;
    float endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0};
    Color4F endColor_, endColorVar_{0, 0, 0, 0};
    Vec2 sourcePosition_;
    Vec2 posVar_;
    Ptr<Texture2D> texture_;
    bool additive_ = false;
    bool autoRemoveOnFinish_ = false;

    bool active_ = true;
    double elapsed_ = 0;
    double emitBacklog_ = 0;  // particles owed by the emission rate
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
