#pragma once
// A stone breaks into four to six loose pieces when a switch, button or bomb sends it "Destroy".
// The pieces are made in its last update of play, just before the play layer deletes it; a stone
// that goes for any other reason (falling out, the end of the level, the play layer closing)
// leaves none.

#include <string>
#include <vector>

#include "GameItem.h"

class Stone : public GameItem {
public:
    static const std::string STONE_NAME_KEYWORD;  // "Stone"

    ~Stone() override;
    void Update(float dt) override;

    // Entry int(r x count) of `list`, r uniform in [0, 1) from the game's generator.
    static std::string getARandomResourceFromVector(const std::vector<std::string>& list, int count);

    // Break into pieces when deleted.
    bool m_bShouldBreak = false;

private:
    // Makes and registers the pieces, once.
    void Break();
    bool m_bHasBroken = false;
};
