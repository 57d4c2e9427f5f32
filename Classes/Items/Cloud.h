#pragma once
// A cloud of the scenery: drifts 200 points to the left and back again, forever, 36 s a round.

#include "VisioElement.h"

class Cloud : public VisioElement {
public:
    static constexpr float DRIFT_DISTANCE = 200.f;  // points
    static constexpr float DRIFT_TIME = 18.f;       // seconds each way

    ~Cloud() override;
    void Init(PropMap& props, engine::Layer* layer) override;
};
