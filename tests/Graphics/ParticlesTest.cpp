// Particle emitters on a stepped clock with a seeded generator: spawning
// against the pool limit, bursts, key-frame values, frames, drag, delays and
// removal; the pool's limits and an effect that would spawn forever; and a
// particle read back from a real GL.
#include "MaterialFixture.h"
#include "WarningLines.h"

#include "Core/FrameClock.h"
#include "Core/Game.h"
#include "Core/MersenneTwister.h"
#include "Core/XmlNode.h"
#include "Graphics/DrawRecording.h"
#include "Graphics/Particles.h"

#include <algorithm>
#include <string>

namespace
{
class ParticlesTest : public CMaterialFixture
{
protected:
    void SetUp() override
    {
        CMaterialFixture::SetUp();
        CFrameClock::SetTicks(0);
        GlobalRandom().Seed(77);
        // Updates come every 25 ms; the test's frames are 25 ms too, so every
        // frame updates each live system once, at the frame's time.
        install.Write("data/rules.xml", "<rules><interval animation=\"25\" /></rules>");
        game = CGame::Get();
    }
    void TearDown() override
    {
        CSingleton<CGame>::Factory(false);
        CMaterialFixture::TearDown();
    }

    // A "particles" document holding the given effects.
    void WriteEffects(const std::string& effects) const
    {
        install.Write("data/particles.xml", "<particles>" + effects + "</particles>");
    }
    void Frame()
    {
        CFrameClock::Advance(25);
        game->Tick();
    }
    int64_t Now() { return game->GetTime(); }
    // Runs frames until the scope clock has reached `ms`.
    void RunTo(int64_t ms)
    {
        while (Now() < ms)
            Frame();
    }

    CGame* game = nullptr;
};

const Vector4<float> kNothing(0.0f, 0.0f, 0.0f, 0.0f);
} // namespace

TEST_F(ParticlesTest, TheDocumentIsReadWithItsDefaults)
{
    WriteEffects("<plain />"
                 "<full draw=\"body\" space=\"screen\" poolsize=\"5\">"
                 "  <spawn radius=\"2,4\" frequency=\"4,0\" velocity=\",3\" rotvel=\"9\" />"
                 "  <behaviour drag=\"0.5\" />"
                 "  <appearance material=\"dot\"><frame uvs=\"0,0.5\" /><frame /><frame uvs=\"#ff000080\" /></appearance>"
                 "  <animation><key tick=\"10,20\" a=\"1\" /><key /></animation>"
                 "</full>"
                 "<shouting space=\"Screen\" />");
    CRefPtr<CParticles> plain = CParticles::Create("plain");
    EXPECT_TRUE(plain->IsRegistered());
    EXPECT_EQ(plain->GetPoolSize(), 8);
    EXPECT_FALSE(plain->IsScreenSpace());
    EXPECT_EQ(plain->GetSpawnInterval().min, 0); // no "spawn": nothing set
    EXPECT_TRUE(plain->GetKeys().empty());

    CRefPtr<CParticles> full = CParticles::Create("full");
    EXPECT_TRUE(full->IsScreenSpace());
    EXPECT_EQ(full->GetPoolSize(), 5);
    EXPECT_EQ(full->GetRadius().min, 2.0f);
    EXPECT_EQ(full->GetRadius().max, 4.0f);
    EXPECT_EQ(full->GetSpawnInterval().min, 250);
    EXPECT_EQ(full->GetSpawnInterval().max, 0);
    EXPECT_EQ(full->GetVelocity().min, 0.0f); // a missing first field reads 0
    EXPECT_EQ(full->GetVelocity().max, 3.0f);
    EXPECT_EQ(full->GetRotVel().max, 9.0f); // a missing second field repeats the first
    EXPECT_EQ(full->GetDrag().min, 0.5f);
    ASSERT_EQ(full->GetFrames().size(), 3u);
    EXPECT_EQ(full->GetFrames()[0], Vector4<float>(0.0f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(full->GetFrames()[1], Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(full->GetFrames()[2].x, 1.0f);
    EXPECT_NEAR(full->GetFrames()[2].w, 128.0f / 255.0f, 1e-6f);
    ASSERT_EQ(full->GetKeys().size(), 2u);
    EXPECT_EQ(full->GetKeys()[0].tick.max, 20);
    EXPECT_EQ(full->GetKeys()[0].r.min, -1.0f);
    EXPECT_EQ(full->GetKeys()[1].tick.min, -1);

    // Only the exact word "screen" draws in screen pixels.
    EXPECT_FALSE(CParticles::Create("shouting")->IsScreenSpace());

    // A name the document lacks: nothing registered, no keys, said once.
    CWarningLines warnings;
    CRefPtr<CParticles> missing = CParticles::Create("nothere");
    CParticles::Create("nothere");
    EXPECT_EQ(warnings.Take(), std::vector<std::string>{"particles.xml: no effect \"nothere\"; it shows nothing"});
    EXPECT_FALSE(missing->IsRegistered());
    EXPECT_TRUE(missing->Emit(Vector2<float>(1.0f, 1.0f), 0.0f));
    EXPECT_EQ(missing->CountAlive(), 0); // died at birth

    // Without the document every effect is empty, and that is said once.
    install.Write("data/particles.xml", "<particles><cut");
    CRefPtr<CParticles> broken = CParticles::Create("plain");
    CParticles::Create("full");
    EXPECT_FALSE(broken->IsRegistered());
    const std::vector<std::string> said = warnings.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("particles.xml: ", 0), 0u) << said[0];
    EXPECT_NE(said[0].find("; effects show nothing"), std::string::npos) << said[0];
}

TEST_F(ParticlesTest, APoolRefusesSpawnsUntilASlotFrees)
{
    // Ten a second, each living 450 ms: five would be alive, three fit.
    WriteEffects("<e poolsize=\"3\"><spawn frequency=\"10\" />"
                 "<animation><key tick=\"450\" a=\"1\" radius=\"1\" /></animation></e>");
    CRefPtr<CParticles> e = CParticles::Create("e");
    e->SetEnabled(true);
    const int64_t start = Now();
    int most = 0;
    std::vector<int> alive;
    while (Now() < start + 1000)
    {
        Frame();
        alive.push_back(e->CountAlive());
        most = std::max(most, e->CountAlive());
    }
    EXPECT_EQ(most, 3);
    EXPECT_EQ(e->GetPool().size(), 3u);
    // The first particle dies at 450 ms and its slot is taken again at once.
    RunTo(start + 450);
    EXPECT_EQ(e->CountAlive(), 3);

    // Switched off, the system runs its particles out and leaves the clock.
    e->SetEnabled(false);
    RunTo(Now() + 500);
    EXPECT_EQ(e->CountAlive(), 0);
    EXPECT_FALSE(e->scheduled);
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(e->GetBatch().GetQuadRect(slot), kNothing) << slot;
        EXPECT_EQ(e->GetBatch().GetQuadColour(slot), kNothing) << slot;
    }
}

TEST_F(ParticlesTest, WithoutARateSwitchingOnBurstsOnce)
{
    WriteEffects("<burst poolsize=\"6\"><spawn frequency=\"0\" />"
                 "<animation><key tick=\"200\" a=\"1\" /></animation></burst>");
    CRefPtr<CParticles> burst = CParticles::Create("burst");
    burst->SetEnabled(true);
    EXPECT_EQ(burst->CountAlive(), 6);
    EXPECT_FALSE(burst->IsEnabled());
    RunTo(Now() + 300);
    EXPECT_EQ(burst->CountAlive(), 0);
    // Again: a second burst of the same size.
    burst->SetEnabled(true);
    EXPECT_EQ(burst->CountAlive(), 6);
}

TEST_F(ParticlesTest, KeysInterpolateAndKeepTargetsTheyDoNotName)
{
    // From zero towards the first key; the second names no colour, so its
    // alpha target stays 1 while the radius grows on.
    WriteEffects("<k poolsize=\"2\"><spawn radius=\"0\" velocity=\"0\" />"
                 "<appearance><frame uvs=\"0,0,0.5,0.5\" /><frame uvs=\"0.5,0,1,0.5\" /></appearance>"
                 "<animation><key tick=\"100\" r=\"1\" g=\"0.5\" b=\"0\" a=\"1\" radius=\"10\" frame=\"3\" />"
                 "<key tick=\"100\" radius=\"20\" /></animation></k>"
                 "<noalpha><animation><key tick=\"100\" r=\"1\" radius=\"4\" /></animation></noalpha>");
    CRefPtr<CParticles> k = CParticles::Create("k");
    const int64_t t0 = Now();
    ASSERT_TRUE(k->Emit(Vector2<float>(100.0f, 50.0f), 0.0f));
    const struct
    {
        int64_t at;
        Vector4<float> colour;
        float radius;
        Vector4<float> uvs;
    } cases[] = {
        // Frames 0 + trunc(t * 3): frame 1 at 50 ms; 2 and 3 do not exist, so
        // the quad keeps frame 1's uvs.
        {50, {0.5f, 0.25f, 0.0f, 0.5f}, 5.0f, {0.5f, 0.0f, 1.0f, 0.5f}},
        {75, {0.75f, 0.375f, 0.0f, 0.75f}, 7.5f, {0.5f, 0.0f, 1.0f, 0.5f}},
        {150, {1.0f, 0.5f, 0.0f, 1.0f}, 15.0f, {0.5f, 0.0f, 1.0f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        RunTo(t0 + c.at);
        SCOPED_TRACE(c.at);
        const Vector4<float> colour = k->GetBatch().GetQuadColour(0);
        EXPECT_NEAR(colour.x, c.colour.x, 1e-5f);
        EXPECT_NEAR(colour.y, c.colour.y, 1e-5f);
        EXPECT_NEAR(colour.z, c.colour.z, 1e-5f);
        EXPECT_NEAR(colour.w, c.colour.w, 1e-5f);
        const Vector4<float> rect = k->GetBatch().GetQuadRect(0);
        EXPECT_NEAR(rect.z - 100.0f, c.radius, 1e-4f);
        EXPECT_NEAR(50.0f - rect.y, c.radius, 1e-4f);
        EXPECT_EQ(k->GetBatch().GetQuadUVRect(0, 0), c.uvs);
    }
    // The keys run out: the particle dies and its quad collapses.
    RunTo(t0 + 200);
    EXPECT_EQ(k->CountAlive(), 0);
    EXPECT_EQ(k->GetBatch().GetQuadRect(0), kNothing);

    // A first key without "a" animates alpha from 0 to 0.
    CRefPtr<CParticles> noAlpha = CParticles::Create("noalpha");
    noAlpha->Emit(Vector2<float>(0.0f, 0.0f), 0.0f);
    RunTo(Now() + 50);
    EXPECT_EQ(noAlpha->GetBatch().GetQuadColour(0).w, 0.0f);
    EXPECT_GT(noAlpha->GetBatch().GetQuadColour(0).x, 0.0f);
}

TEST_F(ParticlesTest, DragStopsAParticlesOwnSpeed)
{
    WriteEffects("<d poolsize=\"1\"><spawn radius=\"0\" velocity=\"10\" /><behaviour drag=\"2\" />"
                 "<animation><key tick=\"5000\" a=\"1\" radius=\"1\" /></animation></d>");
    CRefPtr<CParticles> d = CParticles::Create("d");
    ASSERT_TRUE(d->Emit(Vector2<float>(0.0f, 0.0f), 0.0f));
    const Vector2<float> direction = d->GetPool()[0].velocity * 0.1f;
    // 0.1 s: the speed is damped by 1 - 2 * 0.1 and then moves the particle.
    d->Update(0.1f);
    EXPECT_NEAR(d->GetPool()[0].velocity.Length(), 8.0f, 1e-4f);
    EXPECT_NEAR(d->GetPool()[0].position.x, direction.x * 0.8f, 1e-4f);
    EXPECT_NEAR(d->GetPool()[0].position.y, direction.y * 0.8f, 1e-4f);
    // 0.6 s: 1 - 2 * 0.6 is below 0, so the particle stops dead.
    const Vector2<float> before = d->GetPool()[0].position;
    d->Update(0.6f);
    EXPECT_EQ(d->GetPool()[0].velocity, Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(d->GetPool()[0].position, before);
}

TEST_F(ParticlesTest, ADelayedParticleStaysUnseenAndStill)
{
    WriteEffects("<late poolsize=\"2\"><spawn radius=\"0\" velocity=\"30\" />"
                 "<animation><key tick=\"100\" a=\"1\" radius=\"6\" /></animation></late>");
    CRefPtr<CParticles> late = CParticles::Create("late");
    const int64_t t0 = Now();
    ASSERT_TRUE(late->Emit(Vector2<float>(10.0f, 10.0f), 0.5f));
    RunTo(t0 + 475);
    EXPECT_EQ(late->CountAlive(), 1);
    EXPECT_EQ(late->GetBatch().GetQuadColour(0), kNothing);
    EXPECT_EQ(late->GetBatch().GetQuadRect(0), kNothing);
    EXPECT_EQ(late->GetPool()[0].position, Vector2<float>(10.0f, 10.0f));
    RunTo(t0 + 550);
    EXPECT_GT(late->GetBatch().GetQuadColour(0).w, 0.0f);
    EXPECT_NE(late->GetPool()[0].position, Vector2<float>(10.0f, 10.0f));
}

TEST_F(ParticlesTest, PoolsAreHeldToWhatTheirIndicesCanDraw)
{
    WriteEffects("<huge poolsize=\"100000\" /><negative poolsize=\"-4\" />"
                 "<none poolsize=\"0\"><spawn frequency=\"0\" /></none>");
    // Beyond what the indices can draw, or below nothing: the default pool.
    EXPECT_EQ(CParticles::Create("huge")->GetPoolSize(), 8);
    EXPECT_EQ(CParticles::Create("negative")->GetPoolSize(), 8);
    CRefPtr<CParticles> none = CParticles::Create("none");
    EXPECT_EQ(none->GetPoolSize(), 0);
    EXPECT_FALSE(none->Emit(Vector2<float>(0.0f, 0.0f), 0.0f));
    none->SetEnabled(true);
    EXPECT_EQ(none->CountAlive(), 0);
    EXPECT_TRUE(none->GetPool().empty());
}

TEST_F(ParticlesTest, AnEffectWithoutKeysOrIntervalsCannotSpin)
{
    // Switched on at ten a second, then read again with an interval of 0 and
    // no keys: every spawn dies at birth and frees its slot, and the next
    // spawn is due at once. One update still ends.
    WriteEffects("<spin poolsize=\"4\"><spawn frequency=\"10\" /></spin>");
    CRefPtr<CParticles> spin = CParticles::Create("spin");
    spin->SetEnabled(true);
    WriteEffects("<spin poolsize=\"4\"><spawn frequency=\"5000\" /></spin>");
    ASSERT_TRUE(spin->Load("spin"));
    EXPECT_EQ(spin->GetSpawnInterval().max, 0);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(spin->CountAlive(), 0);
    EXPECT_LE(spin->GetPool().size(), 4u);
    EXPECT_TRUE(spin->IsEnabled());

    // A long stall with a real rate spawns a pool's worth, not the backlog.
    WriteEffects("<spin poolsize=\"4\"><spawn frequency=\"1000\" /><animation><key tick=\"10\" /></animation></spin>");
    ASSERT_TRUE(spin->Load("spin"));
    spin->SetEnabled(false);
    spin->SetEnabled(true);
    spin->Update(0.025f);
    EXPECT_LE(spin->CountAlive(), 4);
}

TEST_F(ParticlesTest, AParticleIsDrawnWhereItIs)
{
    WriteSolid("dot", 0xffffffff);
    WriteEffects("<p space=\"screen\" poolsize=\"2\"><spawn radius=\"0\" velocity=\"0\" />"
                 "<appearance material=\"dot\" />"
                 "<animation><key tick=\"50\" r=\"1\" g=\"0\" b=\"0\" a=\"1\" radius=\"6\" />"
                 "<key tick=\"1000\" /></animation></p>");
    CRefPtr<CParticles> p = CParticles::Create("p");
    ASSERT_TRUE(p->Emit(Vector2<float>(20.0f, 40.0f), 0.0f));
    RunTo(Now() + 100);
    ASSERT_EQ(p->CountAlive(), 1);
    ClearScreen(0x000000);
    p->Draw();
    EXPECT_EQ(Pixel(20, 40), 0xff000000u);
    EXPECT_EQ(Pixel(24, 36), 0xff000000u);
    EXPECT_EQ(Pixel(28, 40), 0x00000000u);
    EXPECT_EQ(Pixel(40, 20), 0x00000000u);
    {
        CDrawRecording recording;
        p->Draw();
        EXPECT_FALSE(recording.GetValues().empty());
    }
    // Once it has died nothing is left on screen, and the GL is asked to draw
    // nothing at all.
    RunTo(Now() + 1000);
    ClearScreen(0x000000);
    p->Draw();
    EXPECT_EQ(Pixel(20, 40), 0x00000000u);
    CDrawRecording recording;
    p->Draw();
    EXPECT_TRUE(recording.GetValues().empty());
}
