// The sound switch and the seventeen look selection variables, and their table for the tools.
#include "game/common/look_registry.h"

int MUSIC = 1;

int BRIDGE_HAIR = 0;
int BRIDGE_EARINGS = 0;
int BRIDGE_EYES = 0;
int BRIDGE_EYEBROW = 0;
int BRIDGE_EYELESH = 0;
int BRIDGE_EYESHADOW = 0;
int BRIDGE_LIPS = 0;
int BRIDGE_EYELINER = 0;
int BRIDGE_BLUZER = 0;
int BRIDGE_DU_HAIR = 0;
int BRIDGE_DU_DRESS = 0;
int BRIDGE_DU_EARING = 0;
int BRIDGE_DU_NECKLESS = 0;
int BRIDGE_DU_STOCKINGS = 0;
int BRIDGE_DU_SHOE = 0;
int BRIDGE_DU_GLOVE = 0;
int BRIDGE_DU_BAG = 0;

namespace game {

const std::array<RegistryEntry, 17>& lookRegistry() {
    static const std::array<RegistryEntry, 17> entries{{
        {"BRIDGE_HAIR", &BRIDGE_HAIR, 9},
        {"BRIDGE_EARINGS", &BRIDGE_EARINGS, 9},
        {"BRIDGE_EYES", &BRIDGE_EYES, 9},
        {"BRIDGE_EYEBROW", &BRIDGE_EYEBROW, 9},
        {"BRIDGE_EYELESH", &BRIDGE_EYELESH, 9},
        {"BRIDGE_EYESHADOW", &BRIDGE_EYESHADOW, 9},
        {"BRIDGE_LIPS", &BRIDGE_LIPS, 9},
        {"BRIDGE_EYELINER", &BRIDGE_EYELINER, 9},
        {"BRIDGE_BLUZER", &BRIDGE_BLUZER, 9},
        {"BRIDGE_DU_HAIR", &BRIDGE_DU_HAIR, 9},
        {"BRIDGE_DU_DRESS", &BRIDGE_DU_DRESS, 10},
        {"BRIDGE_DU_EARING", &BRIDGE_DU_EARING, 10},
        {"BRIDGE_DU_NECKLESS", &BRIDGE_DU_NECKLESS, 10},
        {"BRIDGE_DU_STOCKINGS", &BRIDGE_DU_STOCKINGS, 8},
        {"BRIDGE_DU_SHOE", &BRIDGE_DU_SHOE, 10},
        {"BRIDGE_DU_GLOVE", &BRIDGE_DU_GLOVE, 10},
        {"BRIDGE_DU_BAG", &BRIDGE_DU_BAG, 10},
    }};
    return entries;
}

}  // namespace game
