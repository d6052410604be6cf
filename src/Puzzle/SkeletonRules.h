// The tuning the skeleton plays by, read from the rules document when the
// skeleton is made and refreshed by every reload of the rules.
#pragma once

#include "Core/Rule.h"

struct CSkeletonRules
{
    CSkeletonRules()
    {
        CRuleBase* all[] = {&putDownTimeout, &pickMin,          &pickMax,          &pickRamp,     &snapDistance,
                            &snapBackDistance, &closeEnough,    &targetSpeedLimit, &clickRejectTime,
                            &clickRejectDistance, &dragFeedbackRange, &heldHeight, &landingRate, &lungeTime,
                            &lungeDistance, &animationInterval};
        for (CRuleBase* rule : all)
            rule->Load();
    }

    CRule<float> putDownTimeout{"puzzle/putdowntimeout"};     // seconds
    CRule<float> pickMin{"puzzle/pickdistancemin"};           // cells
    CRule<float> pickMax{"puzzle/pickdistancemax"};           // cells
    CRule<float> pickRamp{"puzzle/pickdistanceramp"};         // seconds
    CRule<float> snapDistance{"puzzle/snapdistance"};         // cells
    CRule<float> snapBackDistance{"puzzle/snapbackdistance"}; // cells
    CRule<float> closeEnough{"puzzle/closeenough"};           // cells
    CRule<float> targetSpeedLimit{"puzzle/targetspeedlimit"}; // cells a second
    CRule<float> clickRejectTime{"puzzle/clickrejecttime"};   // seconds
    CRule<float> clickRejectDistance{"puzzle/clickrejectdistance"}; // pixels
    CRule<float> dragFeedbackRange{"puzzle/dragfeedbackrange"};     // cells
    CRule<float> heldHeight{"frog/heldheight"};
    CRule<float> landingRate{"frog/landingrate"};
    CRule<float> lungeTime{"frog/lungetime"};         // seconds
    CRule<float> lungeDistance{"frog/lungedistance"}; // cells
    CRule<int> animationInterval{"interval/animation"}; // milliseconds
};
