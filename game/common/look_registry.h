// The sound switch and the look selection registry: plain globals that outlive every screen.
#pragma once

#include "game/common/look_catalogue.h"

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

// Their table, with each category's count, pictures and sound, is game::lookRegistry() (the catalogue).
