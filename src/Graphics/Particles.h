// CParticles: a pooled 2-D particle emitter described by name in the
// "particles" document. Particles spawn around an origin at a rate, move with
// an initial speed under drag and the application's gravity, and run through
// timed keys of colour, size and texture frame. The whole pool is one quad
// batch, drawn in one call in a named layer; dead particles keep a collapsed
// quad. The gesture trail, the puzzle's splash and the pond's particle layers
// use it.
//
// Random draws come from the shared generator and times from the current
// scope's clock, so a test with a seeded generator and a stepped clock sees
// the same particles every run.
#pragma once

#include "Core/Base.h"
#include "Core/RefPtr.h"
#include "Core/Scheduled.h"
#include "Core/Vector.h"
#include "Core/Drawing.h"
#include "Graphics/QuadList.h"

#include <cstdint>
#include <string>
#include <vector>

class CXmlNode;

class CParticles : public CBase, public CDrawing, public CUpdate
{
public:
    // A pair (minimum, maximum) from which a value is drawn at random.
    template <class T>
    struct CRange
    {
        T min;
        T max;
    };

    // One "key" of the animation: how long it lasts and the values reached at
    // its end. A negative minimum keeps the previous target.
    struct CKey
    {
        CRange<int> tick{-1, -1};
        CRange<float> r{-1.0f, -1.0f};
        CRange<float> g{-1.0f, -1.0f};
        CRange<float> b{-1.0f, -1.0f};
        CRange<float> a{-1.0f, -1.0f};
        CRange<float> radius{-1.0f, -1.0f};
        CRange<int> frame{-1, -1};
    };

    // One pool record; zeroed when spawned.
    struct CParticle
    {
        int slot = 0;
        float drag = 0.0f;
        Vector2<float> position;
        Vector2<float> velocity;
        int64_t fromTime = 0;
        Vector4<float> fromColour;
        float fromRadius = 0.0f;
        int fromFrame = 0;
        int64_t toTime = 0;
        Vector4<float> toColour;
        float toRadius = 0.0f;
        int toFrame = 0;
        bool alive = false;
        int nextKey = 0;
    };

    // The pool's limit: what 16-bit indices can draw.
    static constexpr int kMaxPool = CQuadList::kMaxQuads;

    // A new system (one count for the caller) loaded from the description.
    static CRefPtr<CParticles> Create(const std::string& name);

    CParticles();
    ~CParticles() override;

    // Reads the description `name` from the "particles" document, read afresh.
    // Without the document or the element nothing changes and one line on
    // stderr says why; false then.
    bool Load(const std::string& name);
    // The same from an element already at hand (the description itself).
    void LoadElement(CXmlNode& element);

    void SetOrigin(const Vector2<float>& position) { m_origin = position; }
    const Vector2<float>& GetOrigin() const { return m_origin; }

    // Switches emission. Switching on schedules the updates; a system that
    // has no spawn interval then bursts once, filling its pool, and switches
    // itself off again.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }

    // Spawns one particle at `position` whose first key starts after the
    // delay; false when the pool is full.
    bool Emit(const Vector2<float>& position, float delaySeconds);

    void Draw() override;
    // One step of the simulation at the current scope time.
    void Update(float seconds) override;

    // Read access for the owner and tests.
    const std::string& GetName() const { return m_name; }
    int GetPoolSize() const { return m_poolSize; }
    bool IsScreenSpace() const { return m_screenSpace; }
    const std::vector<CKey>& GetKeys() const { return m_keys; }
    const std::vector<CParticle>& GetPool() const { return m_pool; }
    const std::vector<Vector4<float>>& GetFrames() const { return m_frames; }
    CQuadList& GetBatch() { return m_batch; }
    int CountAlive() const;
    const CRange<int>& GetSpawnInterval() const { return m_spawnInterval; }
    const CRange<float>& GetDrag() const { return m_drag; }
    const CRange<float>& GetRadius() const { return m_radius; }
    const CRange<float>& GetVelocity() const { return m_velocity; }
    const CRange<float>& GetRotVel() const { return m_rotVel; }

    // Draws from a range with the shared generator.
    static float Pick(const CRange<float>& range);
    static int Pick(const CRange<int>& range);

    // The application object tells the particles, before main, where its
    // gravity is; without a source particles fall with none.
    using GravitySource = Vector2<float> (*)();
    static void SetGravitySource(GravitySource source) { s_gravitySource = source; }

private:
    int FindFreeSlot();
    bool Spawn(int64_t delayMs);
    void NextKey(CParticle& particle);
    void StepParticle(CParticle& particle, int64_t now);
    void Schedule();
    // Makes sure the batch has a quad for every slot up to this one, so a
    // slot's quad is never drawn from another slot's values.
    void Collapse(int slot);

    std::vector<CKey> m_keys;
    CQuadList m_batch;
    std::vector<CParticle> m_pool;
    std::vector<Vector4<float>> m_frames;
    Vector2<float> m_origin;
    bool m_enabled = false;
    bool m_screenSpace = false;
    int m_poolSize = 8;
    int64_t m_nextSpawn = 0;
    Vector2<float> m_gravity;
    static GravitySource s_gravitySource;
    float m_step = 0.0f;
    CRange<float> m_drag{0.0f, 0.0f};
    CRange<float> m_radius{0.0f, 0.0f};
    CRange<float> m_velocity{0.0f, 0.0f};
    CRange<int> m_spawnInterval{0, 0};
    CRange<float> m_rotVel{0.0f, 0.0f};
    int m_freeSlot = -1;
    // No record below this index is dead (see FindFreeSlot).
    size_t m_scanFrom = 0;
    int m_lastAlive = -1;
    std::string m_name;
};
