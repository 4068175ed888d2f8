// The sound switch and the look selection registry: plain globals that outlive every screen.
#pragma once

#include <array>

// 1 = sound on (the value at program start), 0 = off.
extern int MUSIC;

extern int BRIDGE_HAIR;
extern int BRIDGE_EARINGS;
extern int BRIDGE_EYES;
extern int BRIDGE_EYEBROW;
extern int BRIDGE_EYELESH;
extern int BRIDGE_EYESHADOW;
extern int BRIDGE_LIPS;
extern int BRIDGE_EYELINER;
extern int BRIDGE_BLUZER;
extern int BRIDGE_DU_HAIR;
extern int BRIDGE_DU_DRESS;
extern int BRIDGE_DU_EARING;
extern int BRIDGE_DU_NECKLESS;
extern int BRIDGE_DU_STOCKINGS;
extern int BRIDGE_DU_SHOE;
extern int BRIDGE_DU_GLOVE;
extern int BRIDGE_DU_BAG;

namespace game {

struct RegistryEntry {
    const char* name;  // "BRIDGE_HAIR"
    int* value;
    int maxItem;  // highest item number of the category (9, 10 or 8)
};

// The seventeen variables in the order above, for the dump and the simulator's `set`.
const std::array<RegistryEntry, 17>& lookRegistry();

}  // namespace game
