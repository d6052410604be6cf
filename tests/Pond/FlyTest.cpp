// The fly and the tongue on a stepped clock with a seeded generator: the fly
// flies in from outside the view and lands at home, its resting actions run
// by weight and time, placing it off screen always ends; the tongue's four
// phases, the catch and its sounds, and a cancel that lets the fly go.
#include "LifeFixture.h"

#include "Core/XmlHandle.h"
#include "Core/XmlNode.h"
#include "Graphics/View.h"
#include "Pond/Fly.h"
#include "Pond/Tongue.h"
#include "Puzzle/Puzzle.h"

#include <cmath>

namespace
{
CPose Stance(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    CPose pose;
    pose.SetCell(0, Vector2<int>(x0, y0));
    pose.SetCell(1, Vector2<int>(x1, y1));
    pose.SetCell(2, Vector2<int>(x2, y2));
    pose.SetCell(3, Vector2<int>(x3, y3));
    return pose;
}

// Hands at (3, 2) and (5, 2), feet three cells below: the frog faces up the
// board, so the fly rests 1.2 cells above its hands, at (4, 0.8).
const char* const kFly = "<fly restdistance=\"1.2\" material=\"fly\" scale=\"0.3\" glow=\"2\">"
                         "<frames><rest uvs=\"0,0,0.5,0.5\" /><fly1 uvs=\"0.5,0,1,0.5\" /><fly2 uvs=\"0,0.5,0.5,1\" />"
                         "<preen uvs=\"0.5,0.5,1,1\" /></frames>"
                         "<actions><preen weight=\"1\"><step frame=\"preen\" time=\"0.1\" />"
                         "<step frame=\"rest\" rotate=\"30\" time=\"0.2\" /></preen></actions></fly>";

class Life : public CLifeFixture
{
protected:
    void SetUp() override
    {
        CLifeFixture::SetUp();
        board.goal = Stance(3, 2, 5, 2, 3, 5, 5, 5);
        board.start = Stance(3, 2, 5, 2, 3, 5, 5, 5);
        CPondCreatures::Get().readBoard = &ReadBoard;
    }

    CFly* LoadFly(const std::string& markup = kFly)
    {
        CXmlHandle handle;
        EXPECT_TRUE(CXmlNode::ParseText(handle, markup, false));
        CFly* fly = CFly::Get();
        fly->Load(*handle.Root());
        return fly;
    }

    static bool InView(const Vector2<float>& p)
    {
        const Vector4<float>& v = CView::Current().GetView();
        return v.x <= p.x && p.x < v.x + v.z && v.y <= p.y && p.y < v.y + v.w;
    }
};

TEST_F(Life, TheFlyFliesInFromOutsideTheViewAndLandsAtHome)
{
    CFly* fly = LoadFly();
    EXPECT_EQ(fly->GetState(), CFly::kStart);
    EXPECT_FLOAT_EQ(fly->GetHome().x, 4.0f);
    EXPECT_FLOAT_EQ(fly->GetHome().y, 0.8f);
    // Backed away below the frog's feet out of the view, then one more step.
    EXPECT_FALSE(InView(fly->GetPosition()));
    EXPECT_FLOAT_EQ(fly->GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(fly->GetPosition().y, 8.5f);

    Step();
    EXPECT_EQ(fly->GetState(), CFly::kFlying); // rested once, found itself away
    int frames = 0;
    bool cameIntoView = false;
    while (fly->GetState() == CFly::kFlying && frames < 400)
    {
        Step();
        ++frames;
        cameIntoView = cameIntoView || InView(fly->GetPosition());
        const Vector2<float>& v = fly->GetVelocity();
        ASSERT_LE(std::sqrt(v.x * v.x + v.y * v.y), 5.0f + 1e-4f);
        ASSERT_GE(fly->GetHeight(), 0.0f);
    }
    EXPECT_TRUE(cameIntoView);
    ASSERT_EQ(fly->GetState(), CFly::kResting) << "still flying after " << frames << " frames";
    EXPECT_EQ(fly->GetPosition(), fly->GetHome());
    EXPECT_EQ(fly->GetHeight(), 0.0f);
}

TEST_F(Life, ARestingFlyPlaysItsActionsStepByStep)
{
    CFly* fly = LoadFly();
    fly->Reset();
    const float heading = fly->GetHeading();
    // Nothing is decided before two seconds from loading.
    Step(1000);
    Step(900);
    EXPECT_EQ(fly->GetCurrentAction(), nullptr);
    Step(100);
    ASSERT_EQ(fly->GetCurrentAction(), &fly->GetActions().at("preen"));
    EXPECT_EQ(fly->GetBody().GetQuadUVRect(0, 0), Vector4<float>(0.5f, 0.5f, 1.0f, 1.0f));
    Step(100);
    EXPECT_EQ(fly->GetBody().GetQuadUVRect(0, 0), Vector4<float>(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(fly->GetHeading(), heading + 30.0f);
    EXPECT_EQ(fly->GetCurrentAction(), nullptr);
    // Not facing the frog: the pause is half to all of the last step's 200 ms.
    EXPECT_GE(fly->GetNextTime(), CGame::Get()->GetTime() + 100);
    EXPECT_LE(fly->GetNextTime(), CGame::Get()->GetTime() + 200);
}

TEST_F(Life, PlacingTheFlyOffScreenAlwaysEnds)
{
    // Stances whose hands and feet coincide give no direction: the fly backs
    // away down the board.
    board.goal = Stance(4, 4, 4, 4, 4, 4, 4, 4);
    board.start = board.goal;
    CFly* fly = LoadFly();
    EXPECT_TRUE(std::isfinite(fly->GetHome().x) && std::isfinite(fly->GetHome().y));
    EXPECT_FALSE(InView(fly->GetPosition()));
    EXPECT_FLOAT_EQ(fly->GetPosition().x, 4.0f);

    // A view that holds every point the fly can back into still lets it go.
    CView::Default().ApplyOrtho(Vector4<int>(0, 0, CGlTestContext::kWidth, CGlTestContext::kHeight),
                                Vector4<float>(-1e9f, -1e9f, 2e9f, 2e9f));
    fly->PlaceOffscreen();
    EXPECT_TRUE(std::isfinite(fly->GetPosition().y));
}

TEST_F(Life, SetStateEatsAndReleasesTheFly)
{
    CFly* fly = LoadFly();
    fly->Reset();
    fly->SetState(1);
    EXPECT_EQ(fly->GetState(), CFly::kResting); // only an eaten fly changes
    fly->SetState(0);
    EXPECT_EQ(fly->GetState(), CFly::kEaten);
    fly->SetState(0);
    EXPECT_EQ(fly->GetState(), CFly::kEaten);
    fly->SetState(1);
    EXPECT_EQ(fly->GetState(), CFly::kFlying);
}

class Tongue : public Life
{
protected:
    CRefPtr<CTongue> MakeTongue()
    {
        CXmlHandle handle;
        EXPECT_TRUE(CXmlNode::ParseText(
            handle, "<tongue uv=\"0.5\"><material main=\"tongue\" shadow=\"tongueshadow\" /></tongue>", false));
        CRefPtr<CFlapTongue> made = CTongue::Create(*handle.Root());
        return CRefPtr<CTongue>(static_cast<CTongue*>(made.Get()));
    }
};

TEST_F(Tongue, ShootsSticksStretchesAndSnapsCatchingTheFly)
{
    WriteLifeRules("<frog tonguethrow=\"0.2\" tonguestick=\"0.3\" tonguestretch=\"0.2\" tonguesnap=\"0.2\" "
                   "tonguewidth=\"0.1\" tonguepullback=\"0.4\" />");
    CFly* fly = LoadFly();
    fly->Reset();
    CRefPtr<CTongue> tongue = MakeTongue();
    tongue->Throw();
    EXPECT_EQ(sounds(), std::vector<std::string>{"slurp"});

    Step(100);
    EXPECT_NEAR(tongue->GetExtension(), 0.5f, 1e-5f);
    Step(300); // 0.4 s: stuck
    EXPECT_EQ(tongue->GetExtension(), 1.0f);
    EXPECT_FALSE(tongue->IsFlyCaught());
    EXPECT_EQ(fly->GetState(), CFly::kResting);
    Step(100); // 0.5 s: caught at the first tick at or after it
    EXPECT_TRUE(tongue->IsFlyCaught());
    EXPECT_EQ(fly->GetState(), CFly::kEaten);
    Step(100); // 0.6 s: half way through the stretch
    EXPECT_NEAR(tongue->GetPull(), 0.2f, 1e-5f);
    EXPECT_EQ(tongue->GetExtension(), 1.0f);
    Step(200); // 0.8 s: half way through the snap
    EXPECT_NEAR(tongue->GetPull(), 0.4f, 1e-5f);
    EXPECT_NEAR(tongue->GetExtension(), 0.5f, 1e-5f);
    EXPECT_TRUE(tongue->IsActive());
    Step(100); // 0.9 s: done
    EXPECT_FALSE(tongue->IsActive());
    EXPECT_EQ(tongue->GetExtension(), 0.0f);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"slurp", "gnom"}));

    // A new throw does not catch again until a cancel lets the fly go.
    tongue->Throw();
    EXPECT_TRUE(tongue->IsFlyCaught());
    tongue->Cancel();
    EXPECT_FALSE(tongue->IsActive());
    EXPECT_EQ(fly->GetState(), CFly::kFlying);
}

TEST_F(Tongue, ZeroPhaseTimesCatchAndEndOnTheFirstTick)
{
    WriteLifeRules("<frog tonguethrow=\"0\" tonguestick=\"0\" tonguestretch=\"0\" tonguesnap=\"0\" tonguepullback=\"0.4\" />");
    CFly* fly = LoadFly();
    fly->Reset();
    CRefPtr<CTongue> tongue = MakeTongue();
    tongue->Throw();
    Step();
    EXPECT_EQ(fly->GetState(), CFly::kEaten);
    EXPECT_FALSE(tongue->IsActive());
    EXPECT_EQ(tongue->GetExtension(), 0.0f);
    EXPECT_TRUE(std::isfinite(tongue->GetPull()));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"slurp", "gnom"}));
}

TEST_F(Tongue, ReachesFromTheMouthToTheFlyOnScreen)
{
    WriteLifeRules("<frog tonguethrow=\"0.2\" tonguestick=\"1\" tonguestretch=\"0.2\" tonguesnap=\"0.2\" "
                   "tonguewidth=\"0.5\" tonguepullback=\"0.4\" />");
    CFly* fly = LoadFly();
    fly->Reset(); // home (4, 0.8)
    CRefPtr<CTongue> tongue = MakeTongue();
    tongue->Throw();
    Step(300);
    ClearScreen(0x000000);
    // The picture maps its point (0.5, 0.5) onto the board at (4, 6.5).
    Matrix3 pictureToBoard;
    pictureToBoard.SetTranslation(Vector2<float>(3.5f, 6.0f));
    tongue->Draw(pictureToBoard, 0, Vector3<float>(0.0f, 0.0f, 1.0f), nullptr);
    EXPECT_NEAR(std::fabs(tongue->GetAngle()), 180.0f, 1e-3f);
    EXPECT_EQ(CellPixel(4.0f, 6.3f), 0xffffff00u); // at the mouth
    EXPECT_EQ(CellPixel(4.0f, 2.0f), 0xffffff00u); // on the way
    EXPECT_EQ(CellPixel(4.0f, 7.2f), 0x00000000u); // behind the mouth
    EXPECT_EQ(CellPixel(5.2f, 4.0f), 0x00000000u); // beside it
}
} // namespace

namespace
{
TEST_F(Life, ThePuzzleSendsTheFlyHomeOrOffScreen)
{
    CFly* fly = LoadFly();
    CPuzzleHooks& hooks = CPuzzle::Hooks();
    ASSERT_TRUE(hooks.resetFly && hooks.placeFlyOffscreen);
    hooks.resetFly();
    EXPECT_EQ(fly->GetPosition(), fly->GetHome());
    EXPECT_EQ(fly->GetState(), CFly::kResting);
    hooks.placeFlyOffscreen();
    EXPECT_FALSE(InView(fly->GetPosition()));
}
} // namespace
